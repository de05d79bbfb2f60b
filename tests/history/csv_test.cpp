/*
 * Checks the CSV writer and reader and the history export built on them. In the cases shown,
 * CsvField quotes a field only when it holds a comma, quote, CR or LF, and puts an apostrophe
 * before a leading =, +, - or @. ParseCsv reads records back with the line each one starts on, and
 * reports bad quoting by line. HistoryCsv writes a header and one line per run, and IsoTime gives
 * local time with a UTC offset.
 */
#include "history/csv.h"

#include <gtest/gtest.h>

#include "history/history_csv.h"
#include "history/iso_time.h"

namespace jdrank::history {
namespace {

TEST(CsvTest, FieldsAreQuotedOnlyWhenTheyMustBe) {
    // The apostrophe is added first and quoting applies after it, so "=a,b" becomes '=a,b inside
    // quotes. Only the first character is checked: "a=b-c+d@e" stays as it is, and a leading
    // apostrophe is left alone.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"苹果 6s", "苹果 6s"},
        {" blank ", " blank "},
        // Cells a spreadsheet program would run as a formula are shown as text.
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"=1+2", "'=1+2"},
        {"+86 10", "'+86 10"},
        {"-5", "'-5"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"=a,b", "\"'=a,b\""},
        {"a=b-c+d@e", "a=b-c+d@e"},
        {"'quoted", "'quoted"},
    };
    for (const auto& [field, written] : cases)
        EXPECT_EQ(CsvField(field), written) << field;
}

TEST(CsvTest, WrittenRecordsReadBack) {
    const std::vector<std::string> fields = {"a,b", "\"q\"", "x\r\ny", "", "苹果"};
    const auto records = ParseCsv(CsvLine(fields) + CsvLine({"next"}));
    ASSERT_TRUE(records.ok()) << records.error();
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[0].fields, fields);
    EXPECT_EQ((*records)[1].line, 3);  // the quoted line break counts
}

TEST(CsvTest, MalformedQuotingNamesTheLine) {
    // Each error starts with "第 N 行" for the line of the bad field. The cases are a quote left
    // open, text after a closing quote, and a quote inside an unquoted field.
    const std::pair<std::string, std::string> cases[] = {
        {"a,b\nc,\"open\n", "第 2 行"},
        {"a,b\n\"x\"y,z\n", "第 2 行"},
        {"ok\nok\nbad\"quote\n", "第 3 行"},
    };
    for (const auto& [text, line] : cases) {
        const auto records = ParseCsv(text);
        ASSERT_FALSE(records.ok()) << text;
        EXPECT_TRUE(records.error().starts_with(line)) << records.error();
    }
}

TEST(HistoryCsvTest, ExportHasBomHeaderAndQuotedNames) {
    const RunSummary run{.startedAt = 0,
                         .keyword = "手机, \"大屏\"",
                         .shop = "店",
                         .shopId = "1001",
                         .sku = "100012",
                         .pagesAsked = 3,
                         .complete = true,
                         .bestRank = 4,
                         .hits = 1,
                         .region = "19-1601-3633-0",
                         .browser = "Chrome/156.0.1.2",
                         .loggedIn = true,
                         .worker = "机器甲:D:\\jdrank\\profile"};
    // The true argument asks for the UTF-8 BOM. The keyword holds a comma and quotes, so it is
    // quoted with its quotes doubled. The unset best organic rank is an empty cell, and lines end
    // in CR LF.
    const std::string csv = HistoryCsv({run}, true);
    EXPECT_EQ(
        csv,
        "\xEF\xBB\xBF"
        "time,keyword,shop,pages,complete,bestRank,bestOrganicRank,hits,region,browser,"
        "loggedIn,shopId,sku,worker\r\n" +
            IsoTime(0) +
            ",\"手机, \"\"大屏\"\"\",店,3,true,4,,1,19-1601-3633-0,Chrome/156.0.1.2,true,1001,"
            "100012,机器甲:D:\\jdrank\\profile\r\n");
    // Without the flag, the export has no BOM.
    EXPECT_FALSE(HistoryCsv({}, false).starts_with(kUtf8Bom));
}

TEST(HistoryCsvTest, KeywordsAndShopsThatLookLikeFormulasAreText) {
    const RunSummary run{.startedAt = 0, .keyword = "=cmd|' /C calc'!A0", .shop = "@店"};
    const std::string csv = HistoryCsv({run}, false);
    // The leading = and @ each get an apostrophe. Neither cell holds a comma, quote or line break,
    // so neither is quoted.
    EXPECT_NE(csv.find(",'=cmd|' /C calc'!A0,'@店,"), std::string::npos) << csv;
}

TEST(IsoTimeTest, LocalTimeWithOffset) {
    // The 25 characters are the date, 'T', the time to the second and a ±HH:MM offset, so the
    // milliseconds do not appear. The zone is the machine's own, so only the layout is checked.
    const std::string text = IsoTime(1714526400123);
    ASSERT_EQ(text.size(), 25u) << text;
    EXPECT_EQ(text[10], 'T');
    EXPECT_TRUE(text[19] == '+' || text[19] == '-') << text;
    EXPECT_EQ(text[22], ':');
}

}  // namespace
}  // namespace jdrank::history
