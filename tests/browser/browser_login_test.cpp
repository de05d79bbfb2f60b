#include "browser/browser_login.h"

#include <gtest/gtest.h>

namespace jdrank::browser {
namespace {

TEST(SessionTest, OnlyASessionCookieOfTheSiteCounts) {
    const SiteHosts site;
    const SiteHosts loopback{"127.0.0.1:8080", "127.0.0.1:8080"};
    const auto cookie = [](const char* name, const char* domain) {
        return Json::array({{{"name", name}, {"value", "v"}, {"domain", domain}}});
    };
    EXPECT_TRUE(HoldsSession(cookie("thor", ".jd.com"), site));
    EXPECT_TRUE(HoldsSession(cookie("pt_key", "jd.com"), site));
    EXPECT_FALSE(HoldsSession(cookie("thor", ".notjd.com"), site));
    EXPECT_FALSE(HoldsSession(cookie("other", ".jd.com"), site));
    EXPECT_TRUE(HoldsSession(cookie("thor", "127.0.0.1"), loopback));
    EXPECT_FALSE(HoldsSession(cookie("thor", "127.0.0.1"), site));
}

}  // namespace
}  // namespace jdrank::browser
