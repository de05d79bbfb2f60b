#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <fstream>

#include "gui_fixture.h"
#include "platform/text/utf8_path.h"
#include "shell/settings_file.h"
#include "shell/store_settings_layout.h"
#include "workflow/search_inputs.h"

namespace jdrank::test {
namespace {

class SettingsTabTest : public GuiTest {
  protected:
    void SetUp() override {
        StartSession({.searchHost = "127.0.0.1:1", .itemHost = "127.0.0.1:1"});
        presenter_.shown.clear();
    }
    void Click(const char* button) {
        QTest::mouseClick(Control<QPushButton>(button), Qt::LeftButton);
        Settle();
    }
};

TEST_F(SettingsTabTest, ChooseButtonPutsTheFileInTheBox) {
    chosenFile_ = (program_ / "cookies.txt").string();
    Click("按钮11");
    EXPECT_EQ(Control<QLineEdit>("编辑框7")->text().toStdString(), chosenFile_);
    EXPECT_EQ(Ui().EditText(ui::EditField::CookieFile), chosenFile_);
}

TEST_F(SettingsTabTest, TimeOutTypedInTheBoxIsCheckedAtTheClick) {
    auto* timeout = Control<QLineEdit>("编辑框8");
    EXPECT_EQ(timeout->text(), "30");
    timeout->clear();
    QTest::keyClicks(timeout, "0");
    Click("按钮1");
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0].text, workflow::kBadTimeout);
    EXPECT_FALSE(session_->GetShell().Search().Running());
}

// The 历史数据库 box: a window that records into a file of its own.
class StoreBoxTest : public GuiTest {
  protected:
    void Start() {
        session_ = std::make_unique<gui::GuiSession>(
            gui::GuiSessionOptions{.shell = {.hosts = {"127.0.0.1:1", "127.0.0.1:1"},
                                             .programFolder = program_.path(),
                                             .historyFile = program_.path() / "first.sqlite"},
                                   .presenter = &presenter_});
        session_->Start();
        presenter_.shown.clear();
    }
    QLineEdit* Box() { return Control<QLineEdit>(std::string(kStoreEdit).c_str()); }
    void Type(const std::string& text) {
        Box()->setText(QString::fromStdString(text));
        QTest::keyClick(Box(), Qt::Key_Return);  // ends the editing
        Settle();
    }
    std::string SettingsBytes() {
        std::ifstream in(SettingsPath(program_.path()), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(StoreBoxTest, TheBoxChangesTheStoreKeepsItAndRefusesAPassword) {
    Start();
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->text(), "");
    EXPECT_FALSE(Box()->placeholderText().isEmpty());

    Type("postgresql://jd:Secret42@127.0.0.1:1/jdrank");
    EXPECT_EQ(Box()->text(), "");
    const std::string log = Ui().EditText(ui::EditField::Log);
    EXPECT_NE(log.find("不能写密码"), std::string::npos) << log;
    EXPECT_EQ(log.find("Secret42"), std::string::npos) << log;
    EXPECT_EQ(SettingsBytes().find("Secret42"), std::string::npos);

    const std::string other = platform::Utf8FromPath(program_.path() / "其他.sqlite");
    Type(other);
    EXPECT_EQ(Box()->text().toStdString(), other);
    EXPECT_EQ(session_->GetShell().History().File(), platform::PathFromUtf8(other));
    EXPECT_NE(Ui().EditText(ui::EditField::Log).find("历史记录改为保存在 " + other),
              std::string::npos);

    // The next start shows the kept address.
    session_->End();
    session_.reset();
    Start();
    EXPECT_EQ(Box()->text().toStdString(), other);
}

}  // namespace
}  // namespace jdrank::test
