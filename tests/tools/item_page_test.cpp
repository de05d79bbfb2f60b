/*
 * Checks that ItemPageAddress joins a host and a link cell taken from the page into one address.
 */
#include "tools/item_page.h"

#include <gtest/gtest.h>

#include <vector>

namespace jdrank {
namespace {

TEST(ItemPageAddress, JoinsTheItemHostAndTheLinkCell) {
    struct Case {
        std::string_view link, address;
    };
    // A bare host gets https. Path and query characters such as '/', '?', '&' and '=' pass through
    // unchanged. Spaces, CR and LF, quotes, angle brackets, backslash and '#' are percent-encoded,
    // and non-ASCII text is encoded as its UTF-8 bytes.
    for (const auto& c : {
             Case{"100012043978.html", "https://item.jd.com/100012043978.html"},
             Case{"", "https://item.jd.com/"},
             Case{"a/b.html?x=1&y=2", "https://item.jd.com/a/b.html?x=1&y=2"},
             // Page text cannot leave the item host or break the address.
             Case{"x y\r\n\"<>\\", "https://item.jd.com/x%20y%0D%0A%22%3C%3E%5C"},
             Case{"京", "https://item.jd.com/%E4%BA%AC"},
             Case{"#top", "https://item.jd.com/%23top"},
         }) {
        EXPECT_EQ(ItemPageAddress("item.jd.com", c.link), c.address) << c.link;
    }
    // A host with a port gets http, and a host that already names a scheme keeps it.
    EXPECT_EQ(ItemPageAddress("127.0.0.1:8080", "1.html"), "http://127.0.0.1:8080/1.html");
    EXPECT_EQ(ItemPageAddress("http://mirror.example", "1.html"), "http://mirror.example/1.html");
}

}  // namespace
}  // namespace jdrank
