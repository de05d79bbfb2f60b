#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>

#include "gui_fixture.h"
#include "platform/ini/ini_profile.h"
#include "shell/settings_file.h"

namespace jdrank::test {
namespace {

class StartUpTest : public GuiTest {};

TEST_F(StartUpTest, TwoRemindersOwnedByTheVisibleWindowAfterTheSettingsLoaded) {
    const auto settings = SettingsPath(program_.path());
    platform::WriteProfileString(settings, "编辑框", "编辑框3", "3");
    platform::WriteProfileString(settings, "编辑框", "编辑框4", "A><br><B");
    struct Seen {
        bool windowVisible;
        QString pages, log;
    };
    std::vector<Seen> seen;
    presenter_.onShow = [&](const MessageRequest&) {
        Settle();
        seen.push_back({Window().isVisible(), Control<QLineEdit>("编辑框3")->text(),
                        Control<QPlainTextEdit>("编辑框4")->toPlainText()});
    };
    StartSession();

    ASSERT_EQ(presenter_.shown.size(), 2u);
    EXPECT_EQ(presenter_.shown[0].text,
              "京东专用排名查询工具，因浏览器不同，排名将不会那么准确！ 请以IE浏览器为准  ");
    EXPECT_EQ(presenter_.shown[1].text, "请叫我Tovik ");
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(presenter_.shown[i].title, "友情提醒");
        EXPECT_EQ(presenter_.shown[i].style, 0x40u);
        EXPECT_EQ(presenter_.shown[i].owner, static_cast<WindowHandle>(&Window()));
        EXPECT_TRUE(seen[i].windowVisible);
        EXPECT_EQ(seen[i].pages, "3");
        EXPECT_EQ(seen[i].log, "");  // a stored log never shows
    }
    EXPECT_TRUE(Window().isEnabled());
}

TEST_F(StartUpTest, FirstStartCreatesTheDataFolderAndShowsThePresets) {
    StartSession();
    Settle();
    EXPECT_TRUE(std::filesystem::is_directory(program_.path() / "data"));
    EXPECT_EQ(Control<QLineEdit>("编辑框1")->text(), "苹果6s");
    EXPECT_EQ(Control<QLineEdit>("编辑框2")->text(), "Qarvo数码专营店");
    EXPECT_EQ(Control<QLineEdit>("编辑框3")->text(), "10");
    EXPECT_EQ(Control<QLineEdit>("编辑框5")->text(), "100");
    EXPECT_EQ(Control<QLineEdit>("编辑框6")->text(), "200");
}

TEST_F(StartUpTest, AnotherVisibleWindowMadeEarlierOwnsTheReminders) {
    QWidget earlier;
    earlier.show();
    StartSession();
    EXPECT_EQ(presenter_.shown[0].owner, static_cast<WindowHandle>(&earlier));
}

}  // namespace
}  // namespace jdrank::test
