/*
 * Checks SniffCharset, which picks a charset from a response's Content-Type header and the start
 * of its HTML body. The result is lowercased, or empty when nothing is declared. The cases show
 * the precedence: a UTF-8 BOM first, then the header, then a meta tag near the start of the body.
 * Only charset declarations inside a meta tag count.
 */
#include <gtest/gtest.h>

#include "platform/charset/charset.h"

namespace jdrank::platform {
namespace {

// Each case's name becomes its test name through the lambda at the end, so it may hold only
// letters, digits and underscores.
struct SniffCase {
    const char* name;
    std::string body;
    std::string contentType;
    std::string charset;
};

class SniffCharsetTest : public testing::TestWithParam<SniffCase> {};

TEST_P(SniffCharsetTest, FindsTheDeclaredCharset) {
    EXPECT_EQ(SniffCharset(GetParam().body, GetParam().contentType), GetParam().charset);
}

// In MetaBeyondScanLimitIgnored, 5000 leading spaces push the tag past the scanned prefix. In
// BomMeansUtf8, the BOM outranks both the header and the meta tag, even though both say gbk.
INSTANTIATE_TEST_SUITE_P(
    Cases, SniffCharsetTest,
    testing::Values(SniffCase{"NothingDeclared", "<html><head></head></html>", "text/html", ""},
                    SniffCase{"HeaderCharset", "", "text/html; charset=GBK", "gbk"},
                    SniffCase{"HeaderQuoted", "", "text/html; Charset=\"utf-8\"", "utf-8"},
                    SniffCase{"HeaderWinsOverMeta", "<meta charset=\"gbk\">",
                              "text/html;charset=utf-8", "utf-8"},
                    SniffCase{"MetaCharset", "<html><head><META CHARSET='GB2312'>", "", "gb2312"},
                    SniffCase{
                        "MetaHttpEquiv",
                        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />",
                        "", "gbk"},
                    SniffCase{"CharsetOutsideMetaIgnored", "<p>charset=gbk</p>", "", ""},
                    SniffCase{"MetaBeyondScanLimitIgnored",
                              std::string(5000, ' ') + "<meta charset=gbk>", "", ""},
                    SniffCase{"BomMeansUtf8", "\xEF\xBB\xBF<meta charset=gbk>",
                              "text/html; charset=gbk", "utf-8"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace jdrank::platform
