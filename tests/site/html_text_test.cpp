/*
 * Checks CleanHtmlName: it trims ASCII and ideographic spaces, decodes named and numeric entities,
 * writes invalid or out-of-range code points as U+FFFD, and leaves malformed entities as written.
 */
#include "site/html_text.h"

#include <gtest/gtest.h>

namespace jdrank {
namespace {

TEST(HtmlTextTest, NamesAreDecodedAndTrimmed) {
    const struct {
        std::string_view raw;
        std::string_view clean;
    } cases[] = {
        {"  星河电子旗舰店 \t\r\n", "星河电子旗舰店"},
        {"\u3000北辰\u3000", "北辰"},
        {"A&amp;B &lt;店&gt; &quot;x&quot; &apos;y&apos;", "A&B <店> \"x\" 'y'"},
        {"&nbsp;店&nbsp;", "店"},
        {"&#20140;&#x4E1C;&#X81EA;营", "京东自营"},
        {"&#65;&#x1F600;", "A\xF0\x9F\x98\x80"},
        {"x&#0;&#x7F;&#xD800;&#x110000;&#99999999999;", "x\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"&amp &unknown; &#; &#x; &#12a; & ;", "&amp &unknown; &#; &#x; &#12a; & ;"},
        {"&amp;amp;", "&amp;"},
        {"", ""},
        {" \u3000 ", ""},
    };
    // Decoding is a single pass: "&amp;amp;" gives "&amp;", not "&".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(CleanHtmlName(c.raw), c.clean);
    }
}

}  // namespace
}  // namespace jdrank
