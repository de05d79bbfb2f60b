#include <gtest/gtest.h>

#include "search/reason.h"

namespace jdrank {
namespace {

struct ReasonCase {
    const char* code;
    const char* words;
};

// Every reason a page or a lookup can end with reads as words; no code ever reaches the user.
constexpr ReasonCase kReasons[] = {
    {"http-500", "服务器错误 500"},
    {"http-503", "服务器错误 503"},
    {"http-404", "服务器拒绝请求 404"},
    {"timeout", "超时"},
    {"refused", "连接被拒绝"},
    {"stopped", "已停止"},
    {"reset", "连接被重置"},
    {"too-large", "页面过大"},
    {"tls", "安全连接失败"},
    {"resolve", "找不到服务器"},
    {"downgrade", "拒绝从 https 转到 http"},
    {"too-many-redirects", "重定向次数过多"},
    {"redirect", "被转到了别的网站"},
    {"no-marker", "页面不是京东的页面"},
    {"no-shop", "商品页上没有店铺信息"},
    {"other", "网络错误"},
    {"login", "需要登录，请用已登录的 Cookie 文件重试"},
    {"verify", "网站要求验证"},
    {"rate-limited", "访问频繁，被网站限制"},
    {"match-limit", "部分商品超出正则匹配上限，未能读取"},
    {"browser-start", "浏览器无法启动"},
    {"browser-exited", "浏览器已退出"},
    {"net::ERR_CONNECTION_REFUSED", "浏览器无法打开页面"},
    {"needs-browser",
     "网站的搜索页由浏览器中的脚本生成，请改用浏览器模式 (--source browser，或在设置中选择浏览器)"},
    {"no-products", "页面中没有读到任何商品"},
    {"http-abc", "服务器拒绝请求"},
    {"something-new", "网络错误"},
    {"", ""},
};

TEST(ReasonTextTest, EveryKnownCodeReadsAsWords) {
    for (const auto& c : kReasons)
        EXPECT_EQ(ReasonText(c.code), c.words) << c.code;
}

// The enum and its codes agree both ways, and each reason has words of its own.
TEST(ReasonTextTest, EveryReasonHasACodeAndWords) {
    for (const Reason reason : kAllReasons) {
        const std::string_view code = ReasonCode(reason);
        EXPECT_EQ(ReasonOf(code), reason) << code;
        if (reason == Reason::None)
            continue;
        const std::string words = ReasonWords(reason);
        EXPECT_FALSE(words.empty()) << code;
        EXPECT_EQ(words.find(code), std::string::npos) << code;
    }
}

// A login block's advice fits where the pages were read; the short block names of alerts and
// back-off lines say which block it was.
TEST(ReasonTextTest, LoginAdviceFitsTheSource) {
    EXPECT_EQ(ReasonText("login", ReadVia::Http), "需要登录，请用已登录的 Cookie 文件重试");
    const std::string browser = ReasonText("login", ReadVia::Browser);
    EXPECT_NE(browser.find("登录京东"), std::string::npos);
    EXPECT_NE(browser.find("jdrank-cli --login"), std::string::npos);
    EXPECT_EQ(browser.find("Cookie"), std::string::npos);
    EXPECT_EQ(ReadViaOf("browser"), ReadVia::Browser);
    EXPECT_EQ(ReadViaOf("http"), ReadVia::Http);
    EXPECT_EQ(BlockWords("login"), "需要登录");
    EXPECT_EQ(BlockWords("verify"), "需要验证");
    EXPECT_EQ(BlockWords("rate-limited"), "访问频繁");
    EXPECT_EQ(BlockWords("blocked"), "被拦截");
}

}  // namespace
}  // namespace jdrank
