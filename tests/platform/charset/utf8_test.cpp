/*
 * Checks RepairUtf8 over table cases: the result equals the expected text and is always valid
 * UTF-8. A leading BOM is dropped while later ones stay. A valid lead byte cut short becomes one
 * U+FFFD. Stray or refused bytes each become their own U+FFFD.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/charset/charset.h"

namespace jdrank::platform {
namespace {

// U+FFFD, the replacement character, encoded as UTF-8.
const std::string kFffd = "\xEF\xBF\xBD";

struct RepairCase {
    const char* name;
    std::string bytes;
    std::string text;
};

class RepairUtf8Test : public testing::TestWithParam<RepairCase> {};

TEST_P(RepairUtf8Test, GivesValidText) {
    const auto& c = GetParam();
    const auto repaired = RepairUtf8(c.bytes);
    EXPECT_EQ(repaired, c.text);
    EXPECT_TRUE(IsValidUtf8(repaired));
    // A BOM is valid UTF-8, only dropped by the repair.
    EXPECT_EQ(IsValidUtf8(c.bytes), c.bytes == c.text || c.bytes.starts_with("\xEF\xBB\xBF"));
}

// In OverlongThreeByte, Surrogate and BeyondMaxCodePoint the second byte is out of range for its
// lead. The lead and each following continuation therefore count as separate errors: three or four
// U+FFFD, not one. TruncatedBeforeAscii shows that a cut sequence does not swallow the ASCII byte
// after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RepairUtf8Test,
    testing::Values(RepairCase{"Empty", "", ""}, RepairCase{"Ascii", "abc\r\n", "abc\r\n"},
                    RepairCase{"Chinese", "京东苹果", "京东苹果"},
                    RepairCase{"FourByte", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
                    RepairCase{"BomOnlyAtStartDropped",
                               "\xEF\xBB\xBF"
                               "a\xEF\xBB\xBF",
                               "a\xEF\xBB\xBF"},
                    RepairCase{"LoneContinuation", "a\x80z", "a" + kFffd + "z"},
                    RepairCase{"InvalidLeadBytes", "\xC0\xAF\xFF", kFffd + kFffd + kFffd},
                    RepairCase{"TruncatedAtEnd", "\xE4\xBA", kFffd},
                    RepairCase{"TruncatedBeforeAscii",
                               "\xE4\xBA"
                               "b",
                               kFffd + "b"},
                    RepairCase{"OverlongThreeByte", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
                    RepairCase{"Surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
                    RepairCase{"BeyondMaxCodePoint", "\xF4\x90\x80\x80",
                               kFffd + kFffd + kFffd + kFffd},
                    RepairCase{"GbkBytes", "\xBE\xA9\xB6\xAB", kFffd + kFffd + kFffd + kFffd}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace jdrank::platform
