/*
 * Checks ReadProfileString and WriteProfileString on an INI settings file kept in GB18030.
 * Anything missing reads as empty. Writes create the file and section as needed, change one line
 * in place and refuse text that would alter the line structure. The fixture gives each test a
 * fresh temporary folder and raw byte access, so results are compared byte for byte rather than
 * reparsed. Files that are not regular or are larger than kMaxProfileBytes are neither read nor
 * written.
 */
#include "platform/ini/ini_profile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/charset/charset.h"
#include "support/temp_dir.h"

namespace jdrank::platform {
namespace {

class IniProfileTest : public ::testing::Test {
  protected:
    // Binary mode writes line ends exactly as given, replacing the whole file.
    void WriteRaw(std::string_view bytes) { std::ofstream(file_, std::ios::binary) << bytes; }
    std::string Raw() const { return test::ReadFileBytes(file_); }

    test::TempDir dir_;
    // Declared after dir_, so the folder already exists when this path is built from it.
    std::filesystem::path file_ = dir_ / "setsoft.ini";
};

// Two threads writing entries of their own at once (the window's settings, a search's alert
// record) lose none of them.
TEST_F(IniProfileTest, WritesFromTwoThreadsLoseNothing) {
    // A write that rewrote the file from a stale read would drop the other thread's keys, which
    // the reads afterwards would catch.
    constexpr int kEach = 100;
    const auto write = [this](const std::string& section) {
        for (int i = 0; i < kEach; ++i)
            EXPECT_TRUE(WriteProfileString(file_, section, "k" + std::to_string(i), "v"));
    };
    std::thread first(write, "窗口");
    std::thread second(write, "提醒记录");
    first.join();
    second.join();
    for (const char* section : {"窗口", "提醒记录"}) {
        for (int i = 0; i < kEach; ++i)
            EXPECT_EQ(ReadProfileString(file_, section, "k" + std::to_string(i)), "v") << i;
    }
}

TEST_F(IniProfileTest, MissingFileSectionOrKeyReadsEmpty) {
    EXPECT_EQ(ReadProfileString(file_, "编辑框", "编辑框1"), "");
    // 编辑框1 exists only under [其他], so reading it under 编辑框 must be empty: lookups stay inside
    // their section.
    WriteRaw(Utf8ToGb18030("[其他]\r\n编辑框1=x\r\n[编辑框]\r\n编辑框2=y\r\n"));
    EXPECT_EQ(ReadProfileString(file_, "编辑框", "编辑框1"), "");
    EXPECT_EQ(ReadProfileString(file_, "缺少", "编辑框2"), "");
    EXPECT_EQ(ReadProfileString(file_, "编辑框", "编辑框2"), "y");
}

TEST_F(IniProfileTest, WritingCreatesTheFileAndSectionInGb18030) {
    ASSERT_TRUE(WriteProfileString(file_, "编辑框", "编辑框1", "苹果6s"));
    ASSERT_TRUE(WriteProfileString(file_, "编辑框", "编辑框4", ""));
    // New entries get CRLF line ends, and an empty value still writes a "key=" line.
    EXPECT_EQ(Raw(), Utf8ToGb18030("[编辑框]\r\n编辑框1=苹果6s\r\n编辑框4=\r\n"));
    EXPECT_EQ(ReadProfileString(file_, "编辑框", "编辑框1"), "苹果6s");
    EXPECT_EQ(ReadProfileString(file_, "编辑框", "编辑框4"), "");
}

TEST_F(IniProfileTest, ReplacingOneEntryLeavesEveryOtherLineAsItWas) {
    // LF-only line ends, a comment, another section and no line end at the very end.
    const std::string before =
        Utf8ToGb18030("; 说明\n[编辑框]\n编辑框1 = 旧值\n编辑框2=店铺\n\n[其他]\nkey=v");
    WriteRaw(before);
    ASSERT_TRUE(WriteProfileString(file_, "编辑框", "编辑框1", "新值"));
    // Only the replaced line changes: its blanks around '=' go and it gets CRLF, while every other
    // line keeps LF.
    EXPECT_EQ(Raw(),
              Utf8ToGb18030("; 说明\n[编辑框]\n编辑框1=新值\r\n编辑框2=店铺\n\n[其他]\nkey=v"));
    ASSERT_TRUE(WriteProfileString(file_, "编辑框", "编辑框3", "10"));
    // A new key goes right after the section's last entry, before the blank line that precedes the
    // next section.
    EXPECT_EQ(Raw(), Utf8ToGb18030("; 说明\n[编辑框]\n编辑框1=新值\r\n编辑框2=店铺\n编辑框3=10\r\n"
                                   "\n[其他]\nkey=v"));
    ASSERT_TRUE(WriteProfileString(file_, "其他", "new", "1"));
    // The last line lacked a line end, so one is added before the new entry is appended.
    EXPECT_TRUE(Raw().ends_with("key=v\r\nnew=1\r\n"));
}

TEST_F(IniProfileTest, NamesIgnoreLetterCaseAndValuesLoseSurroundingBlanks) {
    WriteRaw("[Section]\r\nKey =  value with blanks  \r\n");
    // Names are compared ignoring case. The value's outer blanks are trimmed and its inner ones
    // kept.
    EXPECT_EQ(ReadProfileString(file_, "SECTION", "key"), "value with blanks");
    ASSERT_TRUE(WriteProfileString(file_, "section", "KEY", "v"));
    // The key takes the spelling of the new write, while the section header keeps its old
    // spelling.
    EXPECT_EQ(Raw(), "[Section]\r\nKEY=v\r\n");
}

TEST_F(IniProfileTest, ReadsGbkFilesWrittenElsewhere) {
    // "[编辑框]\r\n编辑框2=京东" in GBK.
    WriteRaw(
        "[\xb1\xe0\xbc\xad\xbf\xf2]\r\n\xb1\xe0\xbc\xad\xbf\xf2"
        "2=\xbe\xa9\xb6\xab\r\n");
    // GB18030 decoding reads these GBK bytes because GBK's characters keep the same bytes in
    // GB18030.
    EXPECT_EQ(ReadProfileString(file_, "编辑框", "编辑框2"), "京东");
}

TEST_F(IniProfileTest, RefusesTextThatWouldBreakTheLineStructure) {
    WriteRaw("[s]\r\nk=v\r\n");
    struct Case {
        std::string_view section, key, value;
    };
    // Refused cases: CR or LF anywhere, '=' in a key, ']' in a section, empty names, a key
    // starting with ';' or '[', and blanks or tabs at either end of a name.
    for (const auto& c :
         {Case{"s", "k", "a\r\nb"}, Case{"s", "k", "a\nb"}, Case{"s", "k", "a\rb"},
          Case{"s", "k=x", "v"}, Case{"s]", "k", "v"}, Case{"s", "", "v"}, Case{"", "k", "v"},
          Case{"s", "k\n", "v"}, Case{"s", ";k", "v"}, Case{"s", "[k", "v"}, Case{"s", "[k]", "v"},
          Case{"s", " k", "v"}, Case{"s", "k ", "v"}, Case{"s", "\tk", "v"}, Case{"s", " ", "v"},
          Case{" s", "k", "v"}, Case{"s ", "k", "v"}}) {
        EXPECT_FALSE(WriteProfileString(file_, c.section, c.key, c.value))
            << c.section << "/" << c.key << "/" << c.value;
    }
    // A refused write leaves the file byte for byte as it was.
    EXPECT_EQ(Raw(), "[s]\r\nk=v\r\n");
}

TEST_F(IniProfileTest, KeysThatLookLikeCommentsOrSectionsInTheMiddleAreStored) {
    // Only a leading ';' or '[' is refused. The same characters and blanks inside a key are stored
    // and read back.
    ASSERT_TRUE(WriteProfileString(file_, "s", "a;b", "1"));
    ASSERT_TRUE(WriteProfileString(file_, "s", "a[b]", "2"));
    ASSERT_TRUE(WriteProfileString(file_, "s", "a b", "3"));
    EXPECT_EQ(ReadProfileString(file_, "s", "a;b"), "1");
    EXPECT_EQ(ReadProfileString(file_, "s", "a[b]"), "2");
    EXPECT_EQ(ReadProfileString(file_, "s", "a b"), "3");
}

// A settings file that is a folder, a FIFO or over 1 MB (a 20 MB value) is neither read (it would
// abort, block or cost a gigabyte) nor written: every key reads empty and writing changes nothing.
TEST_F(IniProfileTest, OnlyRegularFilesOfSaneSizeAreReadOrWritten) {
    const auto folder = dir_ / "folder.ini";
    std::filesystem::create_directory(folder);
    const auto big = dir_ / "big.ini";
    std::ofstream(big, std::ios::binary)
        << "[s]\r\nk=" << std::string(20 * 1024 * 1024, 'x') << "\r\n";
    std::vector<std::filesystem::path> files = {folder, big};
#ifndef _WIN32
    const auto fifo = dir_ / "fifo.ini";
    // Reading a FIFO would block until some writer opened it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    files.push_back(fifo);
#endif
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_EQ(ReadProfileString(file, "s", "k"), "");
        EXPECT_FALSE(WriteProfileString(file, "s", "k", "v"));
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    // 20 MB of value plus the 9 bytes of "[s]\r\nk=" and "\r\n": the refused write left it
    // untouched.
    EXPECT_EQ(std::filesystem::file_size(big), 20u * 1024 * 1024 + 9);
    // The same 9 framing bytes make the file exactly kMaxProfileBytes long, so a file of exactly
    // that size is still read.
    WriteRaw("[s]\r\nk=" + std::string(kMaxProfileBytes - 9, 'y') + "\r\n");  // 1 MB exactly
    EXPECT_EQ(ReadProfileString(file_, "s", "k").size(), kMaxProfileBytes - 9);
}

}  // namespace
}  // namespace jdrank::platform
