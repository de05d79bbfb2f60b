/*
 * Drives SaveResults through a fixture that replaces the file dialog with a lambda answering a
 * chosen path and collects every message shown. The tests check the text layout (a header, then
 * one bar-separated line per hit with CRLF between, stored as GB18030), how cell contents are
 * neutralised, the dialog request, extension and workbook choice, cancellation, failure reporting
 * and overwriting. ResultsText builds the same text without writing a file, so several tests check
 * it directly before saving.
 */
#include "tools/save_results.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/charset/charset.h"
#include "support/temp_dir.h"

namespace jdrank {
namespace {

class SaveResultsTest : public ::testing::Test {
  protected:
    void AddHit(HitRow hit) { hits_.push_back(std::move(hit)); }
    // Each call records the dialog request it gets and answers with `chosen`; an empty answer
    // makes SaveResults return Cancelled.
    SaveOutcome Save(std::string chosen) {
        const SaveDialog dialog = [&, chosen](const SaveDialogRequest& request) {
            requests_.push_back(request);
            return chosen;
        };
        // The rows reach SaveResults through a callable returning hits_, and each message it shows
        // is appended to messages_.
        return SaveResults([this] { return hits_; }, folder_, dialog,
                           [this](std::string_view text) { messages_.emplace_back(text); });
    }
    std::string SavedText() const {
        // The file is written in GB18030, so it is converted back to UTF-8 before comparing with
        // the UTF-8 literals.
        return platform::Gb18030ToUtf8(test::ReadFileBytes(dir_ / "hits.txt"));
    }

    std::vector<HitRow> hits_;
    test::TempDir dir_;
    // folder_ is initialised from dir_, which is declared just above it; swapping the two
    // declarations would read dir_ before it is constructed.
    std::filesystem::path folder_ = dir_.path();
    std::vector<SaveDialogRequest> requests_;
    std::vector<std::string> messages_;
};

TEST_F(SaveResultsTest, WritesTheHeaderAndOneLinePerRowWithCrLfBetween) {
    const std::string header = "商品名称|商品价格|商品链接|商品排名|店铺ID|店铺名称|备注";
    struct Case {
        std::vector<HitRow> rows;
        std::string expected;
    };
    // With no rows the file is the header alone, without a trailing CRLF. Columns run name, price,
    // link, rank, shop ID, shop, note, so a missing shop ID shows as "3||" and the second row's
    // missing fields leave four empty cells before its note.
    const std::vector<Case> cases = {
        {{}, header},
        {{{.index = 1,
           .name = "手机",
           .price = "199.00",
           .shop = "Qarvo数码专营店",
           .link = "123.html",
           .rank = 3,
           .note = "第1页第3个"}},
         header + "\r\n手机|199.00|123.html|3||Qarvo数码专营店|第1页第3个"},
        {{{.index = 1,
           .name = "a",
           .price = "1",
           .shopId = "id",
           .shop = "shop",
           .link = "1.html",
           .rank = 7},
          {.index = 2, .name = "b|c", .price = "2", .note = "x"}},
         header + "\r\na|1|1.html|7|id|shop|\r\nb｜c|2|||||x"},
    };
    for (const auto& c : cases) {
        // Each case saves only its own rows to the same file, which each save overwrites.
        hits_.clear();
        for (const auto& row : c.rows)
            AddHit(row);
        ASSERT_EQ(Save((dir_ / "hits.txt").string()), SaveOutcome::Saved);
        EXPECT_EQ(test::ReadFileBytes(dir_ / "hits.txt"), platform::Utf8ToGb18030(c.expected));
    }
    // Each of the three saves shows one success message naming the file.
    EXPECT_EQ(messages_,
              std::vector<std::string>(3, "数据保存成功：" + (dir_ / "hits.txt").string()));
}

TEST_F(SaveResultsTest, BarInsideACellBecomesAFullWidthBarSoEveryLineKeepsSevenFields) {
    AddHit({.index = 1,
            .name = "|名|称|",
            .price = "9|9",
            .shop = "店|铺",
            .link = "1|.html",
            .rank = 2,
            .note = "第|1页"});
    // Every ASCII bar inside a value becomes the full-width bar, so a line still splits on "|"
    // into seven fields even when a value starts or ends with a bar.
    EXPECT_EQ(ResultsText(hits_),
              "商品名称|商品价格|商品链接|商品排名|店铺ID|店铺名称|备注\r\n"
              "｜名｜称｜|9｜9|1｜.html|2||店｜铺|第｜1页");
    ASSERT_EQ(Save((dir_ / "hits.txt").string()), SaveOutcome::Saved);
    // The saved file's second line matches what ResultsText gave, read after the header's CRLF.
    EXPECT_EQ(SavedText().substr(SavedText().find("\r\n") + 2),
              "｜名｜称｜|9｜9|1｜.html|2||店｜铺|第｜1页");
}

TEST_F(SaveResultsTest, LineBreakInsideACellBecomesABlankSoTheLineStaysWhole) {
    AddHit({.index = 1,
            .name = "华为\r\n手机\n壳",
            .price = "9",
            .shop = "店\r铺",
            .link = "1.html",
            .rank = 2,
            .note = "x"});
    // Each break character is replaced by one blank, so CR LF gives two blanks and a lone LF or CR
    // gives one.
    EXPECT_EQ(ResultsText(hits_),
              "商品名称|商品价格|商品链接|商品排名|店铺ID|店铺名称|备注\r\n"
              "华为  手机 壳|9|1.html|2||店 铺|x");
}

// Control characters a page put into a product name are written as the command line prints
// them, so that showing the file on a terminal runs no escape sequence.
TEST_F(SaveResultsTest, ControlCharactersInACellAreWrittenAsEscapes) {
    AddHit({.index = 1,
            .name = "\x1B[31m红\x07\x7F",
            .price = "9",
            .shop = "店\xC2\x9B铺",
            .link = "1.html",
            .rank = 2,
            .note = "x\ty"});
    EXPECT_EQ(ResultsText(hits_),
              "商品名称|商品价格|商品链接|商品排名|店铺ID|店铺名称|备注\r\n"
              "\\x1B[31m红\\x07\\x7F|9|1.html|2||店\\u009B铺|x\\x09y");
}

TEST_F(SaveResultsTest, AsksForTheFileInTheProgramFolder) {
    // An empty answer writes nothing, but the dialog request is still recorded.
    Save("");
    ASSERT_EQ(requests_.size(), 1u);
    // The dialog opens in the folder the fixture passed in, and filterIndex 1 selects the first
    // filter, the TXT one.
    EXPECT_EQ(requests_[0].initialFolder, dir_.path().string());
    EXPECT_EQ(requests_[0].title, "保存文件");
    EXPECT_EQ(requests_[0].filter, ResultsFilter());
    EXPECT_TRUE(requests_[0].filter.starts_with("TXT文档(*.txt)|*.txt|"));
    EXPECT_EQ(requests_[0].filterIndex, 1);
}

// A name without extension gets the text's; the message names the saved file; the next dialog
// opens where the last file went; a name ending in .xlsx is a workbook.
TEST_F(SaveResultsTest, ExtensionPathFolderAndWorkbook) {
    AddHit({.index = 1,
            .name = "手机",
            .price = "199.00",
            .shop = "店",
            .link = "123.html",
            .rank = 3,
            .organicRank = 2});
    std::filesystem::create_directory(dir_ / "sub");
    // The chosen name has no extension, so .txt is appended, and the message names that completed
    // path.
    ASSERT_EQ(Save((dir_ / "sub" / "命中").string()), SaveOutcome::Saved);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "sub" / "命中.txt"));
    EXPECT_EQ(messages_.back(), "数据保存成功：" + (dir_ / "sub" / "命中.txt").string());
    Save("");
    // The next dialog opens in the folder of the last saved file rather than the folder passed in.
    EXPECT_EQ(requests_.back().initialFolder, (dir_ / "sub").string());
    ASSERT_EQ(Save((dir_ / "hits.xlsx").string()), SaveOutcome::Saved);
    const std::string book = test::ReadFileBytes(dir_ / "hits.xlsx");
    // A .xlsx workbook is a ZIP archive, whose files begin with the bytes "PK".
    EXPECT_TRUE(book.starts_with("PK")) << book.substr(0, 8);
    EXPECT_EQ(messages_.back(), "数据保存成功：" + (dir_ / "hits.xlsx").string());
}

TEST_F(SaveResultsTest, CancellingWritesAndShowsNothing) {
    EXPECT_EQ(Save(""), SaveOutcome::Cancelled);
    EXPECT_TRUE(messages_.empty());
    // The temp folder stays empty: cancelling creates no file of any kind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 0);
}

TEST_F(SaveResultsTest, AFailedWriteIsReportedAndLeavesTheOldFile) {
    AddHit({.index = 1, .name = "a", .price = "1"});
    EXPECT_EQ(Save((dir_ / "no-such-folder" / "hits.txt").string()), SaveOutcome::Failed);
    // A folder in the way of the rename: the write fails and the folder's file stays.
    std::filesystem::create_directory(dir_ / "hits.txt");
    std::ofstream(dir_ / "hits.txt" / "old") << "old";
    // The target path is a folder holding a file; the save fails and the folder's content is left
    // as it was.
    EXPECT_EQ(Save((dir_ / "hits.txt").string()), SaveOutcome::Failed);
    EXPECT_EQ(test::ReadFileBytes(dir_ / "hits.txt" / "old"), "old");
    // Each failed save shows one message with the failure prefix and the path that was chosen.
    EXPECT_EQ(messages_, (std::vector<std::string>{
                             "数据保存失败：" + (dir_ / "no-such-folder" / "hits.txt").string(),
                             "数据保存失败：" + (dir_ / "hits.txt").string()}));
}

TEST_F(SaveResultsTest, OverwritesAnExistingFile) {
    std::ofstream(dir_ / "hits.txt") << "a much longer old content than the new one";
    ASSERT_EQ(Save((dir_ / "hits.txt").string()), SaveOutcome::Saved);
    // The longer old content is fully replaced, so no tail of it is left after the header.
    EXPECT_EQ(SavedText(), "商品名称|商品价格|商品链接|商品排名|店铺ID|店铺名称|备注");
}

}  // namespace
}  // namespace jdrank
