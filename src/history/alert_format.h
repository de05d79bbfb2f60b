#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "history/alerts.h"

namespace jdrank::history {

// The document a webhook receives: today's JSON document, or the text message of a work-chat
// robot (钉钉, 企业微信, 飞书). Auto chooses by the address's host, JSON for any other host.
enum class AlertFormat { Auto, Json, DingTalk, WeCom, Feishu };

inline constexpr AlertFormat kAllAlertFormats[] = {AlertFormat::Auto, AlertFormat::Json,
                                                   AlertFormat::DingTalk, AlertFormat::WeCom,
                                                   AlertFormat::Feishu};

// "auto", "json", "dingtalk", "wecom", "feishu": the option's values and the settings' keys.
std::string_view AlertFormatName(AlertFormat format);
std::optional<AlertFormat> AlertFormatNamed(std::string_view name);
// The format's name in the window: 自动, JSON, 钉钉, 企业微信, 飞书.
std::string_view AlertFormatWords(AlertFormat format);

// Auto made concrete for `url`: oapi.dingtalk.com is 钉钉, qyapi.weixin.qq.com 企业微信,
// open.feishu.cn and open.larksuite.com 飞书, anything else JSON.
AlertFormat ResolvedFormat(AlertFormat format, const std::string& url);

// One signed request: where it goes and its body.
struct WebhookMessage {
    std::string url{};
    std::string body{};
};

// The alert as `format` wants it, for `url`. With a `secret`, 钉钉 gets `timestamp` (ms) and
// `sign` = Base64(HMAC-SHA256(secret, timestamp + "\n" + secret)) added to the address, 飞书 gets
// `timestamp` (s) and `sign` = Base64(HMAC-SHA256(timestamp + "\n" + secret, "")) in the body;
// the other formats are not signed. `nowMs`: the signing time.
WebhookMessage AlertMessage(const Alert& alert, UnixMs at, AlertFormat format,
                            const std::string& url, const std::string& secret, UnixMs nowMs);

// The signatures themselves, for the receivers' checks.
std::string DingTalkSign(const std::string& secret, const std::string& timestampMs);
std::string FeishuSign(const std::string& secret, const std::string& timestampSeconds);

}  // namespace jdrank::history
