#include "browser/shopper_identity.h"

#include <gtest/gtest.h>

#include <set>

#include "browser/browser_page_source.h"

namespace jdrank::browser {
namespace {

// The pause before the second half: none on loopback, a reader's 1–3 s on the site's hosts.
TEST(ReaderPauseTest, OnlyTheSiteItselfGetsAReadersPause) {
    EXPECT_EQ(ReaderPause("127.0.0.1:8080"), std::chrono::milliseconds(0));
    std::set<long long> drawn;
    for (int i = 0; i < 50; ++i) {
        const auto pause = ReaderPause("search.jd.com").count();
        EXPECT_GE(pause, 1000);
        EXPECT_LE(pause, 3000);
        drawn.insert(pause);
    }
    EXPECT_GT(drawn.size(), 1u);  // jittered
}

// The agent a headless browser is given: the one it would show with a window, in Chinese.
TEST(ShopperAgentTest, TheHeadlessAgentBecomesTheShoppersAgent) {
    const Json seen = Json::parse(R"({
      "userAgent": "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) HeadlessChrome/156.0.0.0 Safari/537.36",
      "platform": "Linux x86_64", "uaPlatform": "Linux", "mobile": false,
      "brands": [{"brand": "Not:A-Brand", "version": "8"}, {"brand": "HeadlessChrome", "version": "156"}],
      "high": {"architecture": "x86", "bitness": "64", "model": "", "platformVersion": "6.1",
               "wow64": false, "fullVersionList": [{"brand": "HeadlessChrome", "version": "156.0.8078.149"},
                                                   {"brand": "Chromium", "version": "156.0.8078.149"}]}})");
    const Json override = ShopperAgentOverride(seen, "");
    EXPECT_EQ(override["userAgent"],
              "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/156.0.0.0 Safari/537.36");
    EXPECT_EQ(override["acceptLanguage"], "zh-CN,zh");
    EXPECT_EQ(override["platform"], "Linux x86_64");
    const Json& metadata = override["userAgentMetadata"];
    EXPECT_EQ(metadata["brands"].dump(), R"([{"brand":"Not:A-Brand","version":"8"}])");
    EXPECT_EQ(metadata["fullVersionList"].dump(),
              R"([{"brand":"Chromium","version":"156.0.8078.149"}])");
    EXPECT_EQ(metadata["platform"], "Linux");
    EXPECT_EQ(metadata["architecture"], "x86");
    EXPECT_EQ(metadata["mobile"], false);
    // Without the client hints: the agent alone, freed of Headless.
    const Json bare = ShopperAgentOverride(Json::object(), "A HeadlessChrome/1 B");
    EXPECT_EQ(bare["userAgent"], "A Chrome/1 B");
    EXPECT_FALSE(bare.contains("userAgentMetadata"));
}

}  // namespace
}  // namespace jdrank::browser
