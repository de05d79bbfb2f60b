/*
 * Drives ShowOpenDialog through a modal QFileDialog. The timer callback checks the title, start
 * folder, name filters and file mode, then moves the process's current folder and chooses a file
 * in another folder. The test expects the full path of that file and the current folder restored
 * afterwards; cancelling returns an empty string.
 */
#include "gui/open_dialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <fstream>

#include "gui/qt_test_app.h"
#include "support/temp_dir.h"

namespace jdrank::gui {
namespace {

TEST(OpenDialogTest, ChoosesAnExistingFileAndRestoresTheCurrentFolder) {
    test::QtApp();
    // Saved to check that ShowOpenDialog puts the current folder back.
    const QString previous = QDir::currentPath();
    test::TempDir start;
    test::TempDir elsewhere;
    // The file must exist, because the dialog accepts only existing files.
    std::ofstream(elsewhere / "cookies.txt") << "a=1\n";
    QString title, folder;
    QStringList filters;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    test::OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        mode = dialog->fileMode();
        // Changing the current folder while the dialog is open is what ShowOpenDialog must undo.
        QDir::setCurrent(QString::fromStdString(elsewhere.path().string()));
        dialog->setDirectory(QString::fromStdString(elsewhere.path().string()));
        // "fileNameEdit" is the object name of the file name field in Qt's own, non-native file
        // dialog.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("cookies.txt");
        static_cast<QDialog*>(dialog)->accept();
    });
    // The filter string alternates labels and patterns separated by |; the dialog shows only the
    // labels as its name filters.
    const auto chosen = ShowOpenDialog(nullptr, start.path().string(), "选择 Cookie 文件",
                                       "Cookie 文件(*.txt)|*.txt|所有文件(*.*)|*.*");
    EXPECT_EQ(title, "选择 Cookie 文件");
    EXPECT_EQ(folder, QString::fromStdString(start.path().string()));
    EXPECT_EQ(filters, (QStringList{"Cookie 文件(*.txt)", "所有文件(*.*)"}));
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    EXPECT_EQ(chosen, (elsewhere / "cookies.txt").string());
    EXPECT_EQ(QDir::currentPath(), previous);

    // Rejecting the dialog yields an empty result.
    test::OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(ShowOpenDialog(nullptr, start.path().string(), "t", "A|*.a"), "");
}

}  // namespace
}  // namespace jdrank::gui
