#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "gui_fixture.h"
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

}  // namespace
}  // namespace jdrank::test
