/*
 * Checks that PathFromUtf8 and Utf8FromPath round-trip a UTF-8 name that has a separator and
 * non-ASCII parts, and the empty string.
 */
#include "platform/text/utf8_path.h"

#include <gtest/gtest.h>

namespace jdrank::platform {
namespace {

TEST(Utf8PathTest, ChineseNamesRoundTrip) {
    const std::string name = "数据/设置 1.ini";
    const auto path = PathFromUtf8(name);
    EXPECT_TRUE(path.filename().u8string() == u8"设置 1.ini");
    EXPECT_EQ(Utf8FromPath(path), name);
    EXPECT_EQ(Utf8FromPath(PathFromUtf8("")), "");
}

}  // namespace
}  // namespace jdrank::platform
