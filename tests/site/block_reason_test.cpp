/*
 * Checks BlockReason, which names why an answer is a block page (login, rate-limited or verify)
 * from its status, redirect location and body, or gives none. The table pairs real block pages
 * with result and item pages whose product names, titles or scripts merely hold the same words,
 * which must not count. Page and Tile build minimal pages; DemoFaultPage takes the demo site's own
 * fault pages.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "demosite/demo_faults.h"
#include "site/block_signs.h"

namespace jdrank::site {
namespace {

std::string Page(std::string_view title, std::string_view body) {
    return "<html><head><title>" + std::string(title) + "</title></head><body>" +
           std::string(body) + "</body></html>";
}

// A result tile for a product with `name`.
std::string Tile(std::string_view name) {
    return "<li class=\"gl-item\"><div class=\"p-name\"><a href=\"//item.jd.com/100200.html\">"
           "<em>" +
           std::string(name) + "</em></a></div></li>";
}

// The demo site's answer to request 1 of a search under the fault; value() throws if that fault
// gives no answer.
std::string DemoFaultPage(demo::DemoFault fault) {
    return demo::AnswerUnderFault(fault, 1, "http://127.0.0.1/Search").value().body;
}

struct BlockCase {
    std::string_view label;
    long status;
    std::string location;
    std::string body;
    std::optional<std::string> reason;
};

TEST(BlockReasonTest, SignsCountWhereABlockPageShowsThem) {
    // 40 KiB of spaces make a page large. In such a page a verify title still counts, but captcha
    // text found only in a script does not.
    const std::string script(40 * 1024, ' ');
    const BlockCase cases[] = {
        // Block pages.
        {"login redirect", 302, "https://passport.jd.com/new/login.aspx?r=1", "", "login"},
        {"login page", 200, "", DemoFaultPage(demo::DemoFault::LoginPage), "login"},
        {"rate limit by status", 429, "", Page("京东", "请稍后"), "rate-limited"},
        {"rate limit page", 200, "", Page("京东", "您的访问频繁，请稍后再试"), "rate-limited"},
        {"verify page", 403, "", DemoFaultPage(demo::DemoFault::Verify), "verify"},
        {"captcha in a small page", 200, "", Page("京东", "<img class=\"captcha\">"), "verify"},
        {"large verify page: the title tells", 200, "", Page("京东验证", script), "verify"},
        // Result and item pages whose products carry the words.
        {"product named Captcha 验证码学习卡", 200, "",
         Page("学习卡 - 商品搜索 - 京东", Tile("Captcha 验证码学习卡")), std::nullopt},
        {"keyword 验证码 in the title", 200, "",
         Page("验证码 - 商品搜索 - 京东", Tile("Captcha 验证码学习卡")), std::nullopt},
        {"product named 访问频繁", 200, "", Page("书 - 商品搜索 - 京东", Tile("访问频繁的秘密")),
         std::nullopt},
        {"product 登录 in a tile with a password field", 200, "",
         Page("登录器 - 商品搜索 - 京东", Tile("登录器") + "<input type=\"password\">"),
         std::nullopt},
        {"item page of such a product", 200, "",
         Page("Captcha 验证码学习卡【行情 报价 价格 评测】-京东",
              "<a class=\"name\" href=\"//mall.jd.com/index-9.html\" title=\"店\">店</a>"),
         std::nullopt},
        {"a large page with captcha only in its script", 200, "",
         Page("京东", script + "var captchaUrl='x';"), std::nullopt},
        // Neither.
        {"redirect elsewhere", 302, "https://search.jd.com/x", "", std::nullopt},
        {"empty result page", 200, "", Page("苹果6s - 商品搜索 - 京东", ""), std::nullopt},
    };
    for (const BlockCase& c : cases) {
        // Adds the case's label to any failure in this pass of the loop.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(BlockReason(c.status, c.location, c.body), c.reason);
    }
}

}  // namespace
}  // namespace jdrank::site
