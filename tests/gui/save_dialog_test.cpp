#include "gui/save_dialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

#include "gui/qt_test_app.h"
#include "support/temp_dir.h"

namespace jdrank::gui {
namespace {

TEST(NameFilters, TurnsDescriptionPatternPairsIntoDialogFilters) {
    EXPECT_EQ(NameFilters("TXT文档(*.txt)|*.txt|所有文件(*.*)|*.*"),
              (QStringList{"TXT文档(*.txt)", "所有文件(*.*)"}));
    EXPECT_EQ(NameFilters("Logs|*.log;*.txt"), QStringList{"Logs (*.log *.txt)"});
    EXPECT_EQ(NameFilters(""), QStringList{});
}

class SaveDialogTest : public ::testing::Test {
  protected:
    SaveDialogTest() { test::QtApp(); }
    ~SaveDialogTest() override { QDir::setCurrent(previous_); }

    QString previous_ = QDir::currentPath();
    test::TempDir program_;
    test::TempDir elsewhere_;
};

// A name typed without extension takes the chosen filter's.
TEST_F(SaveDialogTest, ANameWithoutExtensionTakesTheChosenFiltersOne) {
    const std::string filter = "TXT文档(*.txt)|*.txt|Excel 工作簿(*.xlsx)|*.xlsx|所有文件(*.*)|*.*";
    for (const auto& [index, expected] :
         {std::pair{1, std::string("命中.txt")}, std::pair{2, std::string("命中.xlsx")},
          std::pair{3, std::string("命中")}}) {
        test::OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            // Typed into the name box: selectFile leaves the box alone while it has the focus.
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QStringLiteral("命中"));
            static_cast<QDialog*>(dialog)->accept();
        });
        const auto chosen =
            ShowSaveDialog(nullptr, program_.path().string(), "保存文件", filter, index);
        EXPECT_EQ(chosen, (program_.path() / expected).string()) << index;
    }
    EXPECT_EQ(FilterSuffix(QStringLiteral("Excel 工作簿(*.xlsx)")), QStringLiteral("xlsx"));
    EXPECT_EQ(FilterSuffix(QStringLiteral("所有文件(*.*)")), QString());
}

TEST_F(SaveDialogTest, OpensInTheGivenFolderWithTheFirstFilterAndAnEmptyName) {
    QString title, folder, selectedFilter, name;
    QStringList filters;
    bool confirmsOverwrite = true;
    test::OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        selectedFilter = dialog->selectedNameFilter();
        confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        name = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        // The user browses elsewhere and picks a file there.
        dialog->setDirectory(QString::fromStdString(elsewhere_.path().string()));
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("hits.txt");
        static_cast<QDialog*>(dialog)->accept();
    });
    const auto chosen = ShowSaveDialog(nullptr, program_.path().string());
    EXPECT_EQ(title, "保存文件");
    EXPECT_EQ(folder, QString::fromStdString(program_.path().string()));
    EXPECT_EQ(filters, (QStringList{"TXT文档(*.txt)", "所有文件(*.*)"}));
    EXPECT_EQ(selectedFilter, "TXT文档(*.txt)");
    EXPECT_FALSE(confirmsOverwrite);
    EXPECT_EQ(name, "");
    EXPECT_EQ(chosen, (elsewhere_.path() / "hits.txt").string());
    EXPECT_EQ(QDir::currentPath(), previous_);
}

TEST_F(SaveDialogTest, CancellingGivesNothingAndRestoresTheCurrentFolder) {
    test::OnNextModal([&](QWidget* modal) {
        QDir::setCurrent(QString::fromStdString(elsewhere_.path().string()));
        static_cast<QDialog*>(modal)->reject();
    });
    EXPECT_EQ(ShowSaveDialog(nullptr, program_.path().string()), "");
    EXPECT_EQ(QDir::currentPath(), previous_);
}

TEST_F(SaveDialogTest, KeepFolderLeavesTheCurrentFolder) {
    test::OnNextModal([&](QWidget* modal) {
        QDir::setCurrent(QString::fromStdString(elsewhere_.path().string()));
        static_cast<QDialog*>(modal)->reject();
    });
    ShowSaveDialog(nullptr, program_.path().string(), "t", "A|*.a", 0, true);
    EXPECT_EQ(QDir::currentPath(), QString::fromStdString(elsewhere_.path().string()));
}

}  // namespace
}  // namespace jdrank::gui
