/*
 * Checks the readers behind page-script searching. ReadListAnswer reads a JSON list answer into
 * products keyed by id, accepting several field names and value types. JoinCard merges a page card
 * with that answer. BlockOfAddress and BlockOfPage name block pages, and ListRequestHalf,
 * PageAddress and the form helpers map between list requests, half pages and the two address
 * forms.
 */
#include "site/page_script.h"

#include <gtest/gtest.h>

#include "site/block_signs.h"
#include "site/list_answer.h"
#include "site/page_address.h"

namespace jdrank::site {
namespace {

// One product object of a list answer and the entry it must read as.
struct AnswerCase {
    const char* label;
    const char* ware;  // one product of the answer's wareList
    ProductEntry expected;
};

class ListAnswerVariants : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ListAnswerVariants, EveryReportedFieldNameIsRead) {
    // Wraps the product in an answer with code "0" and one result; every case uses id 100, as a
    // string or a number.
    const std::string body = std::string(R"({"code":"0","data":{"resultCount":1,"wareList":[)") +
                             GetParam().ware + "]}}";
    const ListAnswer answer = ReadListAnswer(200, body);
    ASSERT_FALSE(answer.refusal);
    ASSERT_EQ(answer.products.size(), 1u);
    ASSERT_TRUE(answer.products.contains("100"));
    // Across the cases, markup is stripped from the name, entities are decoded, a numeric price
    // 12.5 becomes "12.5", and a true isAdv or a non-empty extensionId marks an ad while isAdv 0
    // with an empty extensionId does not.
    EXPECT_EQ(answer.products.at("100"), GetParam().expected);
}

// The lambda names each instance after its case's label.
INSTANTIATE_TEST_SUITE_P(
    Fields, ListAnswerVariants,
    ::testing::Values(
        AnswerCase{
            "wareId_jdPrice_isAdv",
            R"({"wareId":"100","wareName":"A <font class=\"skcolor_ljg\">k</font> B",)"
            R"("jdPrice":"5297.40","shopName":"S &amp; T","shopId":"7","isAdv":true})",
            {.name = "A k B", .price = "5297.40", .ad = true, .shop = "S & T", .shopId = "7"}},
        AnswerCase{"skuId_number_realPrice_extensionId",
                   R"({"skuId":100,"wareName":"N","realPrice":12.5,"shopId":7,)"
                   R"("extensionId":"ext-1"})",
                   {.name = "N", .price = "12.5", .ad = true, .shopId = "7"}},
        AnswerCase{"finalPrice_not_an_ad",
                   R"({"wareId":"100","wareName":"N","finalPrice":{"estimatedPrice":"9.90"},)"
                   R"("isAdv":0,"extensionId":""})",
                   {.name = "N", .price = "9.90"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ListAnswerTest, RefusalsAreBlocks) {
    // A 403 status alone reads as rate-limited and code "605" as list-refused; text that is not
    // JSON is neither a refusal nor a source of products.
    EXPECT_EQ(ReadListAnswer(403, "").refusal, "rate-limited");
    EXPECT_EQ(
        ReadListAnswer(200, R"({"code":"605","echo":"the request needs to authenticate"})").refusal,
        "list-refused");
    EXPECT_FALSE(ReadListAnswer(200, "not json").refusal);
    EXPECT_TRUE(ReadListAnswer(200, "not json").products.empty());
}

TEST(JoinCardTest, TheAnswerWinsAndTheCardFillsTheGaps) {
    const Card card{
        .sku = "5", .name = "Card name", .price = "¥5297.4", .shop = "Card shop", .ad = true};
    const ProductEntry answered{.name = "Answer name", .shopId = "9"};
    // Answer fields that are set win (name, shopId). The card fills the price without its currency
    // sign, the link from its sku as "5.html", the ad flag and the shop.
    EXPECT_EQ(JoinCard(card, &answered), (ProductEntry{.name = "Answer name",
                                                       .price = "5297.4",
                                                       .link = "5.html",
                                                       .ad = true,
                                                       .shop = "Card shop",
                                                       .shopId = "9"}));
    // With no answer, the card's own name is kept.
    EXPECT_EQ(JoinCard(card, nullptr).name, "Card name");
}

TEST(BlockTest, TheSiteShowsItsBlocksThus) {
    EXPECT_EQ(BlockOfAddress("https://passport.jd.com/new/login.aspx?ReturnUrl=x"), "login");
    EXPECT_EQ(BlockOfAddress("https://cfe.m.jd.com/privatedomain/risk_handler/03101900/?x"),
              "verify");
    EXPECT_EQ(BlockOfAddress("https://search.jd.com/Search?keyword=a"), std::nullopt);
    // A page counts as verify by its title or shields flag, as rate-limited by softBlock, and an
    // ordinary result title gives none.
    EXPECT_EQ(BlockOfPage({.title = "京东验证"}), "verify");
    EXPECT_EQ(BlockOfPage({.shields = true}), "verify");
    EXPECT_EQ(BlockOfPage({.softBlock = true}), "rate-limited");
    EXPECT_EQ(BlockOfPage({.title = "k - 商品搜索 - 京东"}), std::nullopt);
}

// The half page a list request asks for, wherever its body travels; the two address forms.
TEST(ListRequestTest, TheHalfPageOfAListRequestAndTheAddressForms) {
    // The page field is read from the body parameter, whether in the address or in form post data,
    // as a number or a string; a body without page, or one that is not JSON, gives none.
    const struct {
        const char* url;
        const char* postData;
        std::optional<long long> half;
    } cases[] = {
        {"https://api.m.jd.com/api?functionId=pc_search_searchWare&body=%7B%22keyword%22%3A%22k%22"
         "%2C%22page%22%3A3%2C%22s%22%3A49%7D&h5st=x",
         "", 3},
        {"https://api.m.jd.com/api?functionId=pc_search_searchWare",
         "appid=a&body=%7B%22page%22%3A%224%22%7D", 4},
        {"https://api.m.jd.com/api?functionId=pc_search_searchWare&body=%7B%22s%22%3A1%7D", "",
         std::nullopt},
        {"https://api.m.jd.com/api?functionId=pc_search_searchWare&body=not-json", "",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(ListRequestHalf(c.url, c.postData), c.half);
    }
    // For visible page 2 the half-page form asks for page 3, while the visible form asks for page
    // 2 itself.
    EXPECT_EQ(PageAddress("127.0.0.1:1", "k", 2, PageForm::HalfPages),
              "http://127.0.0.1:1/Search?keyword=k&enc=utf-8&page=3");
    EXPECT_EQ(PageAddress("127.0.0.1:1", "k", 2, PageForm::VisiblePages),
              "http://127.0.0.1:1/Search?keyword=k&enc=utf-8&page=2");
    // FormName and FormNamed round-trip, and OtherForm swaps the two forms.
    EXPECT_EQ(FormNamed(FormName(PageForm::VisiblePages)), PageForm::VisiblePages);
    EXPECT_EQ(OtherForm(PageForm::HalfPages), PageForm::VisiblePages);
}

}  // namespace
}  // namespace jdrank::site
