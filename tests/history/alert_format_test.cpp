#include "history/alert_format.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace jdrank::history {
namespace {

constexpr const char* kRobotSecret = "SEC0123456789abcdef";
constexpr UnixMs kNow = 1700000000000;

const Alert kAlert{.kind = AlertKind::Dropped,
                   .keyword = "手机",
                   .shop = "我的店",
                   .previousRank = 2,
                   .rank = 9,
                   .pagesAsked = 1};

TEST(AlertFormatTest, NamesAndAutoByHost) {
    for (const AlertFormat format : kAllAlertFormats)
        EXPECT_EQ(AlertFormatNamed(AlertFormatName(format)), format);
    EXPECT_FALSE(AlertFormatNamed("slack"));
    const std::pair<std::string, AlertFormat> cases[] = {
        {"https://oapi.dingtalk.com/robot/send?access_token=x", AlertFormat::DingTalk},
        {"https://OAPI.DingTalk.com:443/robot/send", AlertFormat::DingTalk},
        {"https://qyapi.weixin.qq.com/cgi-bin/webhook/send?key=x", AlertFormat::WeCom},
        {"https://open.feishu.cn/open-apis/bot/v2/hook/x", AlertFormat::Feishu},
        {"https://open.larksuite.com/open-apis/bot/v2/hook/x", AlertFormat::Feishu},
        {"https://evil-oapi.dingtalk.com.example/x", AlertFormat::Json},
        {"https://example.com/hook", AlertFormat::Json},
        {"http://127.0.0.1:8080/robot/send", AlertFormat::Json},
    };
    for (const auto& [url, format] : cases)
        EXPECT_EQ(ResolvedFormat(AlertFormat::Auto, url), format) << url;
    EXPECT_EQ(ResolvedFormat(AlertFormat::Feishu, "https://example.com/x"), AlertFormat::Feishu);
}

// Each robot gets the text message it accepts; JSON stays today's document.
TEST(AlertFormatTest, EachFormatsDocument) {
    const std::string url = "https://example.com/hook";
    const auto text = "jdrank 提醒：" + AlertText(kAlert);
    const auto body = [&](AlertFormat format) {
        return nlohmann::json::parse(AlertMessage(kAlert, 0, format, url, "", kNow).body);
    };
    const nlohmann::json robot = {{"msgtype", "text"}, {"text", {{"content", text}}}};
    EXPECT_EQ(body(AlertFormat::DingTalk), robot);
    EXPECT_EQ(body(AlertFormat::WeCom), robot);
    EXPECT_EQ(body(AlertFormat::Feishu),
              (nlohmann::json{{"msg_type", "text"}, {"content", {{"text", text}}}}));
    EXPECT_EQ(body(AlertFormat::Json), nlohmann::json::parse(AlertJson(kAlert, 0)));
    EXPECT_EQ(body(AlertFormat::Auto), nlohmann::json::parse(AlertJson(kAlert, 0)));
    EXPECT_EQ(AlertMessage(kAlert, 0, AlertFormat::DingTalk, url, "", kNow).url, url);
}

// The signatures are those the robots check (values computed independently); the secret itself
// is in neither the address nor the body.
TEST(AlertFormatTest, DingTalkSignsTheAddressAndFeishuTheBody) {
    EXPECT_EQ(DingTalkSign(kRobotSecret, "1700000000000"),
              "TSZbRFUuvaSQaRKUpF970OPCb2/LcQAP3wOvwZIzBZk=");
    EXPECT_EQ(FeishuSign(kRobotSecret, "1700000000"),
              "PiO7POLlSx/DM2qf8Dy/XCWeJK3exVnevp5G99LEN2M=");

    const auto ding =
        AlertMessage(kAlert, 0, AlertFormat::Auto,
                     "https://oapi.dingtalk.com/robot/send?access_token=t", kRobotSecret, kNow);
    EXPECT_EQ(ding.url,
              "https://oapi.dingtalk.com/robot/send?access_token=t&timestamp=1700000000000"
              "&sign=TSZbRFUuvaSQaRKUpF970OPCb2%2FLcQAP3wOvwZIzBZk%3D");
    const auto bare = AlertMessage(kAlert, 0, AlertFormat::DingTalk, "http://127.0.0.1:1/send",
                                   kRobotSecret, kNow);
    EXPECT_TRUE(bare.url.starts_with("http://127.0.0.1:1/send?timestamp=")) << bare.url;

    const auto feishu = AlertMessage(kAlert, 0, AlertFormat::Feishu, "https://open.feishu.cn/x",
                                     kRobotSecret, kNow);
    const auto document = nlohmann::json::parse(feishu.body);
    EXPECT_EQ(document["timestamp"], "1700000000");
    EXPECT_EQ(document["sign"], "PiO7POLlSx/DM2qf8Dy/XCWeJK3exVnevp5G99LEN2M=");
    EXPECT_EQ(feishu.url, "https://open.feishu.cn/x");

    // 企业微信 and JSON are not signed.
    for (const AlertFormat format : {AlertFormat::WeCom, AlertFormat::Json}) {
        const auto plain =
            AlertMessage(kAlert, 0, format, "https://example.com/x", kRobotSecret, kNow);
        EXPECT_EQ(plain.url, "https://example.com/x");
        EXPECT_EQ(plain.body.find("sign"), std::string::npos);
    }
    for (const auto& message : {ding, feishu}) {
        EXPECT_EQ(message.url.find(kRobotSecret), std::string::npos);
        EXPECT_EQ(message.body.find(kRobotSecret), std::string::npos);
    }
}

}  // namespace
}  // namespace jdrank::history
