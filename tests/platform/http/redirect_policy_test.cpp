/*
 * Checks DecideRedirect, which judges one redirect hop. It answers Downgrade when an https page
 * leads to any other scheme, Stop when the target host is in the given list, and Follow otherwise.
 */
#include "platform/http/redirect_policy.h"

#include <gtest/gtest.h>

namespace jdrank::platform {
namespace {

TEST(RedirectPolicyTest, RefusesDowngradesAndStopsAtNamedHosts) {
    const std::vector<std::string> stopHosts{"passport.jd.com"};
    // Schemes and stop hosts match regardless of letter case. A stop host must match whole: a
    // longer host that only begins with it is followed. Port changes, host changes and bracketed
    // IPv6 hosts are followed.
    const struct {
        std::string from, to;
        RedirectStep expected;
    } cases[] = {
        {"http://a/x", "https://a/y", RedirectStep::Follow},
        {"http://a/x", "http://b:81/y", RedirectStep::Follow},
        {"https://a/x", "https://b/y", RedirectStep::Follow},
        {"https://a/x", "http://a/y", RedirectStep::Downgrade},
        {"HTTPS://a/x", "HTTP://a/y", RedirectStep::Downgrade},
        {"https://a/x", "ftp://a/y", RedirectStep::Downgrade},
        {"http://a/x", "https://PASSPORT.jd.com/login?r=1", RedirectStep::Stop},
        {"http://a/x", "http://passport.jd.com.evil/x", RedirectStep::Follow},
        {"http://[::1]:80/x", "http://[::1]:81/y", RedirectStep::Follow},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecideRedirect(c.from, c.to, stopHosts), c.expected) << c.from << " -> " << c.to;
    }
}

}  // namespace
}  // namespace jdrank::platform
