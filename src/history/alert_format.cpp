/*
 * Turns an alert into the request a webhook gets. AlertMessage first resolves the chosen format,
 * with Auto decided by the address's host through HostIs. It then builds either the plain JSON
 * document of AlertJson or a work-chat robot's text message. For 钉钉 a signed timestamp is appended
 * to the address's query, for 飞书 it goes into the body, and 企业微信 gets no signature. The name and
 * words functions map formats to the strings of the settings and the window, and AlertFormatNamed
 * reads a setting back by trying each entry of kAllAlertFormats.
 */
#include "history/alert_format.h"

#include <nlohmann/json.hpp>

#include "history/alert_webhook.h"
#include "platform/crypto/hmac.h"

namespace jdrank::history {

namespace {

using Json = nlohmann::ordered_json;

// Compact output with non-ASCII text kept as UTF-8; a byte sequence that is not valid UTF-8 is
// written as U+FFFD instead of making dump throw.
std::string Dump(const Json& document) {
    return document.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Percent-encodes the bytes of a Base64 text that a query cannot hold as they are.
std::string QueryValue(const std::string& text) {
    std::string encoded;
    // Only these three characters of the Base64 alphabet are escaped, e.g. "ab+/=" becomes
    // "ab%2B%2F%3D", since a raw '+' in a query may be read as a space.
    for (const char c : text) {
        if (c == '+')
            encoded += "%2B";
        else if (c == '/')
            encoded += "%2F";
        else if (c == '=')
            encoded += "%3D";
        else
            encoded += c;
    }
    return encoded;
}

// True for the domain itself or any subdomain of it, the match having to start after a dot:
// "a.open.feishu.cn" matches open.feishu.cn, "xopen.feishu.cn" does not.
bool HostIs(const std::string& host, std::string_view domain) {
    return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                              host[host.size() - domain.size() - 1] == '.');
}

}  // namespace

std::string_view AlertFormatName(AlertFormat format) {
    switch (format) {
        case AlertFormat::Auto:
            return "auto";
        case AlertFormat::Json:
            return "json";
        case AlertFormat::DingTalk:
            return "dingtalk";
        case AlertFormat::WeCom:
            return "wecom";
        case AlertFormat::Feishu:
            return "feishu";
    }
    return "auto";
}

// Exact, case-sensitive match, so "Auto" or " json" give nullopt.
std::optional<AlertFormat> AlertFormatNamed(std::string_view name) {
    for (const AlertFormat format : kAllAlertFormats) {
        if (AlertFormatName(format) == name)
            return format;
    }
    return std::nullopt;
}

std::string_view AlertFormatWords(AlertFormat format) {
    switch (format) {
        case AlertFormat::Auto:
            return "自动 (按地址)";
        case AlertFormat::Json:
            return "JSON";
        case AlertFormat::DingTalk:
            return "钉钉";
        case AlertFormat::WeCom:
            return "企业微信";
        case AlertFormat::Feishu:
            return "飞书";
    }
    return "自动 (按地址)";
}

AlertFormat ResolvedFormat(AlertFormat format, const std::string& url) {
    // An explicit choice wins even when the host says otherwise; an address that does not parse
    // has an empty host and falls to JSON.
    if (format != AlertFormat::Auto)
        return format;
    const std::string host = WebhookHostName(url);
    if (HostIs(host, "oapi.dingtalk.com"))
        return AlertFormat::DingTalk;
    if (HostIs(host, "qyapi.weixin.qq.com"))
        return AlertFormat::WeCom;
    if (HostIs(host, "open.feishu.cn") || HostIs(host, "open.larksuite.com"))
        return AlertFormat::Feishu;
    return AlertFormat::Json;
}

std::string DingTalkSign(const std::string& secret, const std::string& timestampMs) {
    return platform::Base64(
        platform::DigestBytes(platform::HmacSha256(secret, timestampMs + "\n" + secret)));
}

std::string FeishuSign(const std::string& secret, const std::string& timestampSeconds) {
    return platform::Base64(
        platform::DigestBytes(platform::HmacSha256(timestampSeconds + "\n" + secret, "")));
}

WebhookMessage AlertMessage(const Alert& alert, UnixMs at, AlertFormat format,
                            const std::string& url, const std::string& secret, UnixMs nowMs) {
    const std::string text = "jdrank 提醒：" + AlertText(alert);
    WebhookMessage message{.url = url};
    switch (ResolvedFormat(format, url)) {
        case AlertFormat::Auto:
        case AlertFormat::Json:
            message.body = AlertJson(alert, at);
            break;
        case AlertFormat::DingTalk:
            message.body = Dump({{"msgtype", "text"}, {"text", {{"content", text}}}});
            if (!secret.empty()) {
                // Milliseconds, and the same string is both appended to the address and signed.
                const std::string timestamp = std::to_string(nowMs);
                // Extends an existing query such as ?access_token=…, or starts one.
                const char joiner = url.find('?') == std::string::npos ? '?' : '&';
                message.url += joiner + std::string("timestamp=") + timestamp +
                               "&sign=" + QueryValue(DingTalkSign(secret, timestamp));
            }
            break;
        case AlertFormat::WeCom:
            message.body = Dump({{"msgtype", "text"}, {"text", {{"content", text}}}});
            break;
        case AlertFormat::Feishu: {
            Json document;
            if (!secret.empty()) {
                // Whole seconds, truncated: nowMs 1234567 gives "1234".
                const std::string timestamp = std::to_string(nowMs / 1000);
                // Set before msg_type, so with the ordered document the signature fields come
                // first in the body.
                document["timestamp"] = timestamp;
                document["sign"] = FeishuSign(secret, timestamp);
            }
            document["msg_type"] = "text";
            document["content"] = {{"text", text}};
            message.body = Dump(document);
            break;
        }
    }
    return message;
}

}  // namespace jdrank::history
