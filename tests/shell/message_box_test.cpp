#include "shell/message_box.h"

#include <gtest/gtest.h>

#include "fake_windows.h"

namespace jdrank {
namespace {

using test::FakePresenter;
using test::FakeWindows;

int w1, w2, w3, w4;  // window handles are opaque addresses
constexpr std::uint32_t kOwn = 42;

TEST(FindProcessWindow, TakesTheFirstVisibleWindowOfTheProcessThatMatches) {
    FakeWindows windows(kOwn,
                        {
                            {&w1, 7, "Tovik-京东排名搜索", "MainWindow", true},  // other process
                            {&w2, kOwn, "Hidden", "QMenu", false},
                            {&w3, kOwn, "友情提醒", "QMessageBox", true},
                            {&w4, kOwn, "Tovik-京东排名搜索", "jdrank::MainWindow", true},
                        });
    struct Case {
        std::optional<std::string_view> title, className;
        WindowHandle expected;
    };
    const Case cases[] = {
        {{}, {}, &w3},           {"tovik", {}, &w4},  // letter case ignored
        {{}, "MAINWINDOW", &w4}, {"京东", "QMessageBox", nullptr},
        {"", "", &w3},           {"Hidden", {}, nullptr},  // not visible
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindProcessWindow(windows, kOwn, c.title, c.className), c.expected);
    EXPECT_EQ(FindProcessWindow(windows, 7), &w1);
    EXPECT_EQ(FindProcessWindow(windows, 8), nullptr);
}

TEST(ShowMessage, DefaultsToAnInformationBoxTitled友情提醒OwnedByTheProcessWindow) {
    FakeWindows windows(kOwn, {{&w1, 7, "x", "x", true}, {&w2, kOwn, "main", "MainWindow", true}});
    FakePresenter presenter;
    EXPECT_EQ(ShowMessage(windows, presenter, "hello "), 0);
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].text, "hello ");
    EXPECT_EQ(presenter.shown[0].title, "友情提醒");
    EXPECT_EQ(presenter.shown[0].style, 0x40u);
    EXPECT_EQ(presenter.shown[0].owner, &w2);
}

TEST(ShowMessage, GivenOptionsAndButtons) {
    FakeWindows windows(kOwn, {{&w2, kOwn, "main", "MainWindow", true}});
    FakePresenter presenter;
    presenter.answer = MessageButton::Cancel;
    EXPECT_EQ(ShowMessage(windows, presenter, "t", message_style::kOkCancel, "title", nullptr), 1);
    EXPECT_EQ(presenter.shown[0].owner, nullptr);  // an explicit "no owner"
    EXPECT_EQ(presenter.shown[0].style, 1u);
    EXPECT_EQ(presenter.shown[0].title, "title");
    presenter.answer = MessageButton::No;
    EXPECT_EQ(ShowMessage(windows, presenter, "t", message_style::kYesNo), 6);
}

TEST(ShowMessage, WithoutAVisibleWindowTheBoxHasNoOwner) {
    FakeWindows windows(kOwn, {{&w2, kOwn, "main", "MainWindow", false}});
    FakePresenter presenter;
    ShowMessage(windows, presenter, "t");
    EXPECT_EQ(presenter.shown[0].owner, nullptr);
}

}  // namespace
}  // namespace jdrank
