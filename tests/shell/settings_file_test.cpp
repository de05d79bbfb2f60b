/*
 * Exercises the settings file kept beside the program. SettingsPath places the file and creates
 * its data folder, SaveEditBoxes and LoadEditBoxes write and read the ten edit boxes as one
 * section of an INI file, LoadStopOnHit and SaveStopOnHit keep the check box, and LastLines trims
 * the log box. Tests read the file back either through the same profile reader the program uses
 * (Stored) or as raw bytes converted from GB18030 (FileText), to check its exact layout. Each test
 * gets a fresh temporary program folder, so no file exists until a test saves one.
 */
#include "shell/settings_file.h"

#include <gtest/gtest.h>

#include "platform/charset/charset.h"
#include "platform/ini/ini_profile.h"
#include "support/temp_dir.h"

namespace jdrank {
namespace {

class SettingsFileTest : public ::testing::Test {
  protected:
    // Goes through the profile reader, so values show line-break markers as stored, not as
    // restored.
    std::string Stored(std::string_view key) const {
        return platform::ReadProfileString(path_, "编辑框", key);
    }
    // Converting from GB18030 lets the expected text be written as UTF-8 literals.
    std::string FileText() const { return platform::Gb18030ToUtf8(test::ReadFileBytes(path_)); }

    test::TempDir program_;
    // Initialised after program_ exists; SettingsPath already creates the data folder, as the
    // first test checks.
    std::filesystem::path path_ = SettingsPath(program_.path());
};

TEST_F(SettingsFileTest, PathIsTheDataFolderBesideTheProgramAndIsCreated) {
    EXPECT_EQ(path_, program_.path() / "data" / "setsoft.ini");
    EXPECT_TRUE(std::filesystem::is_directory(program_.path() / "data"));
    EXPECT_FALSE(std::filesystem::exists(path_));
    ui::UiModel window;
    // The count is of boxes handled: ten even when there is no file, each one keeping its preset.
    EXPECT_EQ(LoadEditBoxes(window, path_), 10);  // no file yet: every preset stays
    EXPECT_EQ(window.EditText(ui::EditField::Keyword), "苹果6s");
    EXPECT_EQ(window.EditText(ui::EditField::WantedShop), "Qarvo数码专营店");
}

TEST_F(SettingsFileTest, DirectoryHelpers) {
    const std::string data = (program_.path() / "data").string();
    EXPECT_TRUE(DirectoryExists(data));
    // A trailing slash still names the existing folder.
    EXPECT_TRUE(DirectoryExists(data + "/"));
    EXPECT_FALSE(DirectoryExists(data + "/missing"));
    std::string nested = (program_.path() / "a" / "b").string();
    const auto separator =
        std::string(1, static_cast<char>(std::filesystem::path::preferred_separator));
    // EnsureDirectory takes the string by reference, creates every missing level and appends the
    // platform separator; calling it again neither fails on the existing folder nor adds a second
    // separator.
    EnsureDirectory(nested);
    EXPECT_EQ(nested, (program_.path() / "a" / "b").string() + separator);
    EXPECT_TRUE(std::filesystem::is_directory(program_.path() / "a" / "b"));
    EnsureDirectory(nested);
    EXPECT_EQ(nested, (program_.path() / "a" / "b").string() + separator);
}

TEST_F(SettingsFileTest, SavesEveryBoxAsOneLineOfTheSection) {
    ui::UiModel window;
    EXPECT_EQ(SaveEditBoxes(window, path_), 10);
    // Every box is written in box order, empty ones as a bare key and equals sign, each line ended
    // by CR LF.
    EXPECT_EQ(FileText(),
              "[编辑框]\r\n编辑框1=苹果6s\r\n编辑框2=Qarvo数码专营店\r\n编辑框3=10\r\n编辑框4=\r\n"
              "编辑框5=100\r\n编辑框6=200\r\n编辑框7=\r\n编辑框8=30\r\n编辑框9=\r\n"
              "编辑框10=\r\n");
}

TEST_F(SettingsFileTest, RoundTrip) {
    struct Case {
        ui::EditField field;
        std::string_view key, text, stored, restored;
    };
    // Each case gives what the box holds, what the file stores and what loading gives back: CR LF,
    // a lone LF and a lone CR all become the marker on save, and the marker always comes back as
    // CR LF, even when it was typed into the box.
    const Case cases[] = {
        {ui::EditField::Log, "编辑框4", "A\r\nB", "A><br><B", "A\r\nB"},
        {ui::EditField::Keyword, "编辑框1", "a><br><b", "a><br><b", "a\r\nb"},
        // An empty value keeps the preset.
        {ui::EditField::WantedShop, "编辑框2", "", "", "Qarvo数码专营店"},
        {ui::EditField::Pages, "编辑框3", "5", "5", "5"},
        // A lone line break must not break the file's lines: it is stored as the marker too.
        {ui::EditField::PriceLow, "编辑框5", "1\n2", "1><br><2", "1\r\n2"},
        {ui::EditField::PriceHigh, "编辑框6", "3\r4", "3><br><4", "3\r\n4"},
        {ui::EditField::CookieFile, "编辑框7", "c.txt", "c.txt", "c.txt"},
        {ui::EditField::TimeoutSeconds, "编辑框8", "9", "9", "9"},
        {ui::EditField::ShopId, "编辑框9", "1000123", "1000123", "1000123"},
        {ui::EditField::Sku, "编辑框10", "100012043978", "100012043978", "100012043978"},
    };
    ui::UiModel window;
    for (const auto& c : cases)
        window.SetEditText(c.field, c.text);
    SaveEditBoxes(window, path_);
    const auto file = test::ReadFileBytes(path_);
    // Eleven lines, the section header plus ten keys; equal LF and CR counts show that no line
    // break in a value reached the file unescaped.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 11);
    EXPECT_EQ(std::count(file.begin(), file.end(), '\r'), 11);

    ui::UiModel restored;
    EXPECT_EQ(LoadEditBoxes(restored, path_), 10);
    for (const auto& c : cases) {
        EXPECT_EQ(SettingsKey(c.field), c.key);
        EXPECT_EQ(Stored(c.key), c.stored) << c.key;
        EXPECT_EQ(restored.EditText(c.field), c.restored) << c.key;
    }
}

TEST(LastLinesTest, KeepsTheLastLinesWhateverTheirEnds) {
    const std::tuple<std::string, int, std::string> cases[] = {
        {"a\r\nb\r\nc\r\n", 2, "b\r\nc\r\n"},
        {"a\r\nb\r\nc", 2, "b\r\nc"},
        {"a\nb\nc\n", 1, "c\n"},
        {"a\rb\rc", 2, "b\rc"},
        {"a\r\nb", 5, "a\r\nb"},
        {"", 3, ""},
        {"\r\n\r\nx\r\n", 2, "\r\nx\r\n"},
    };
    // A lone CR ends a line too, asking for more lines than there are returns the whole text, and
    // empty lines count, so keeping 2 of "\r\n\r\nx\r\n" leaves "\r\n" and "x\r\n".
    for (const auto& [text, lines, kept] : cases)
        EXPECT_EQ(LastLines(text, lines), kept) << text;
}

// A log of many searches (about 52 KB per 100-page search) never pushes the file past its 1 MB
// cap: only its last lines are kept, and every setting survives the next start.
TEST_F(SettingsFileTest, TheLogKeepsOnlyItsLastLinesAndNeverCostsTheSettings) {
    ui::UiModel window;
    window.SetEditText(ui::EditField::Keyword, "充电宝");
    std::string log;
    for (int line = 1; line <= 30000; ++line)
        log += "第 " + std::to_string(line) + " 行 找到:Qarvo数码专营店 排名:12 价格:99.00\r\n";
    // The log alone is over 1 MB, so writing it whole would pass the profile size cap.
    ASSERT_GT(log.size(), 1u << 20);
    window.SetEditText(ui::EditField::Log, log);
    SaveEditBoxes(window, path_);
    // Only the last kKeptLogLines lines of the log are written, so the file stays far below the
    // cap.
    EXPECT_LT(std::filesystem::file_size(path_), 64u * 1024);
    EXPECT_TRUE(SettingsFileProblem(path_).empty());
    ui::UiModel restored;
    LoadEditBoxes(restored, path_);
    EXPECT_EQ(restored.EditText(ui::EditField::Keyword), "充电宝");
    const std::string kept = restored.EditText(ui::EditField::Log);
    EXPECT_TRUE(kept.starts_with("第 29801 行 ")) << kept.substr(0, 40);
    EXPECT_TRUE(kept.ends_with("第 30000 行 找到:Qarvo数码专营店 排名:12 价格:99.00\r\n"));
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), kKeptLogLines);
}

// 找到符合项目停止搜索 is remembered; a missing or bad value keeps the preset (checked).
TEST_F(SettingsFileTest, TheStopCheckBoxIsRemembered) {
    ui::UiModel window;
    LoadStopOnHit(window, path_);
    // With no file yet the preset is checked.
    EXPECT_TRUE(window.Checked());
    window.SetChecked(false);
    SaveStopOnHit(window, path_);
    EXPECT_EQ(platform::ReadProfileString(path_, "窗口", "找到即停"), "0");
    ui::UiModel restored;
    LoadStopOnHit(restored, path_);
    EXPECT_FALSE(restored.Checked());
    // A value other than the stored 0 is not read as a setting, so the box falls back to its
    // checked preset.
    platform::WriteProfileString(path_, "窗口", "找到即停", "yes");
    ui::UiModel kept;
    LoadStopOnHit(kept, path_);
    EXPECT_TRUE(kept.Checked());
}

TEST_F(SettingsFileTest, ExclusionSkipsTheBoxesWhoseNameItContains) {
    ui::UiModel window;
    // The exclusion string contains the key 编辑框1, so only that box is skipped; it does not contain
    // 编辑框2 or 编辑框10, and the returned count is still ten.
    EXPECT_EQ(SaveEditBoxes(window, path_, "编辑框12"), 10);
    EXPECT_EQ(Stored("编辑框1"), "");
    EXPECT_EQ(Stored("编辑框2"), "Qarvo数码专营店");
    EXPECT_EQ(FileText().find("编辑框1="), std::string::npos);
}

}  // namespace
}  // namespace jdrank
