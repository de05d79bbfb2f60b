/*
 * Checks, case by case, that SiteAddress joins a host setting and a path into a full URL and
 * SiteHostName takes the host, port included, from the same setting. A setting with no scheme gets
 * http only for the loopback forms listed and https for every other host, even names that merely
 * begin like loopback. A scheme written in the setting is kept, in lower case.
 */
#include "web/site_address.h"

#include <gtest/gtest.h>

namespace jdrank {
namespace {

TEST(SiteAddressTest, SiteHostsAreAskedOverHttpsAndLoopbackOverHttp) {
    const struct {
        std::string_view setting;
        std::string_view address;  // of "/x"
        std::string_view hostName;
    } cases[] = {
        {"search.jd.com", "https://search.jd.com/x", "search.jd.com"},
        {"item.jd.com", "https://item.jd.com/x", "item.jd.com"},
        {"mirror.example:8080", "https://mirror.example:8080/x", "mirror.example:8080"},
        {"127.0.0.1:8080", "http://127.0.0.1:8080/x", "127.0.0.1:8080"},
        {"127.1.2.3", "http://127.1.2.3/x", "127.1.2.3"},
        {"LocalHost:81", "http://LocalHost:81/x", "LocalHost:81"},
        {"[::1]:8080", "http://[::1]:8080/x", "[::1]:8080"},
        // Names that only look like loopback are other hosts.
        {"127.0.0.1.evil.example", "https://127.0.0.1.evil.example/x", "127.0.0.1.evil.example"},
        {"localhost.example", "https://localhost.example/x", "localhost.example"},
        {"[::2]", "https://[::2]/x", "[::2]"},
        // A named scheme is kept.
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/x", "127.0.0.1:8080"},
        {"https://127.0.0.1:8443/", "https://127.0.0.1:8443/x", "127.0.0.1:8443"},
        {"HTTP://mirror.example", "http://mirror.example/x", "mirror.example"},
        {"https://search.jd.com", "https://search.jd.com/x", "search.jd.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(SiteAddress(c.setting, "/x"), c.address);
        EXPECT_EQ(SiteHostName(c.setting), c.hostName);
    }
}

}  // namespace
}  // namespace jdrank
