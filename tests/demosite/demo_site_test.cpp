#include "demosite/demo_site.h"

#include <gtest/gtest.h>

#include "demosite/demo_catalogue.h"
#include "platform/charset/charset.h"
#include "web/web_request.h"

namespace jdrank::demo {
namespace {

class DemoSiteTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(site.Start()); }
    std::string Get(const std::string& address, std::string* headers = nullptr) {
        return WebRequest("http://" + site.Host() + address, 0, {}, nullptr, nullptr, nullptr,
                          headers);
    }
    DemoSite site;
};

TEST_F(DemoSiteTest, SearchPagesListTheSameProductsForAKeyword) {
    const std::string address = DemoSite::SearchAddress("苹果6s", 3);
    const std::string first = Get(address);
    EXPECT_EQ(first, Get(address));
    EXPECT_NE(first.find("京东"), std::string::npos);
    for (const DemoProduct& product : HalfPageProducts("苹果6s", 3)) {
        EXPECT_NE(first.find("<em>" + product.nameMarkup + "</em>"), std::string::npos);
        EXPECT_NE(first.find("//" + site.Host() + "/" + product.id + ".html#comment"),
                  std::string::npos);
    }
    EXPECT_NE(first, Get(DemoSite::SearchAddress("苹果6s", 4)));
}

TEST_F(DemoSiteTest, DemoShopRecursAmongSelfOperatedAndOtherShops) {
    int demoShop = 0, selfOperated = 0;
    for (long long half = 1; half <= 4; ++half) {
        for (const DemoProduct& product : HalfPageProducts("苹果6s", half)) {
            demoShop += product.shop == kDemoShop;
            selfOperated += product.shop.empty();
            EXPECT_EQ(ShopOfProduct(product.id), product.shop);
        }
    }
    EXPECT_GT(demoShop, 1);
    EXPECT_GT(selfOperated, 1);
}

TEST_F(DemoSiteTest, ItemPagesAreGbkWithTheShopLink) {
    const DemoProduct product = HalfPageProducts("苹果6s", 1).front();
    const std::string body = Get(DemoSite::ItemAddress(product.id));
    const std::string text = platform::Gb18030ToUtf8(body);
    EXPECT_FALSE(platform::IsValidUtf8(body));
    EXPECT_NE(text.find("京东"), std::string::npos);
    if (!product.shop.empty()) {
        EXPECT_NE(text.find("title=\"" + product.shop + "\">"), std::string::npos);
    }
}

TEST_F(DemoSiteTest, FirstRequestsOfAnAddressFailOrLackTheMarker) {
    const std::string address = DemoSite::ItemAddress("1234567891");
    site.FailFirst(address, 2);
    site.OmitMarkerFirst(address, 1);
    EXPECT_EQ(Get(address), "");
    EXPECT_EQ(Get(address), "");
    const std::string busy = Get(address);
    EXPECT_FALSE(busy.empty());
    EXPECT_EQ(busy.find("京东"), std::string::npos);
    EXPECT_NE(platform::Gb18030ToUtf8(Get(address)).find("京东"), std::string::npos);
    EXPECT_EQ(site.RequestCount(address), 4);
    EXPECT_EQ(site.Requests().size(), 4u);
}

TEST_F(DemoSiteTest, Utf8ItemPagesDeclareTheirCharset) {
    site.SetMarkup(DemoMarkup::Utf8ItemPages);
    std::string headers;
    const std::string body = Get(DemoSite::ItemAddress("1234567891"), &headers);
    EXPECT_TRUE(platform::IsValidUtf8(body));
    EXPECT_EQ(platform::SniffCharset(body, "text/html"), "utf-8");
}

}  // namespace
}  // namespace jdrank::demo
