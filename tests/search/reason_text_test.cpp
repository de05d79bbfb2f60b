#include <gtest/gtest.h>

#include "search/search_summary.h"

namespace jdrank {
namespace {

struct ReasonCase {
    const char* code;
    const char* words;
};

// Every reason a page or a lookup can end with reads as words; an unknown code stays as it is.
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
    {"something-new", "something-new"},
};

TEST(ReasonTextTest, EveryKnownCodeReadsAsWords) {
    for (const auto& c : kReasons)
        EXPECT_EQ(ReasonText(c.code), c.words) << c.code;
}

}  // namespace
}  // namespace jdrank
