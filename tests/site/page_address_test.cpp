#include <gtest/gtest.h>

#include "site/page_address.h"

namespace jdrank::site {
namespace {

// The site's own search host is asked over https; a loopback host over http; a named scheme
// is kept.
TEST(HalfPageAddressTest, TheSearchHostIsAskedOverHttpsUnlessLoopbackOrNamed) {
    const struct {
        std::string_view host;
        std::string_view address;
    } cases[] = {
        {"search.jd.com",
         "https://search.jd.com/Search?keyword=%E8%8B%B9%E6%9E%9C&enc=utf-8&page=3"},
        {"127.0.0.1:8080",
         "http://127.0.0.1:8080/Search?keyword=%E8%8B%B9%E6%9E%9C&enc=utf-8&page=3"},
        {"http://mirror.example",
         "http://mirror.example/Search?keyword=%E8%8B%B9%E6%9E%9C&enc=utf-8&page=3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HalfPageAddress(std::string(c.host), "苹果", 3), c.address) << c.host;
}

}  // namespace
}  // namespace jdrank::site
