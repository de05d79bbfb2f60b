/*
 * Loads Qt's Chinese translations into the shared test application. It then checks the captions of
 * standard buttons, both in a button box and in a save dialog drawn by Qt. At the end the
 * translator is removed and deleted, so it does not stay installed for later tests.
 */
#include "gui/chinese_translations.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTranslator>

#include "gui/qt_test_app.h"

namespace jdrank::gui {
namespace {

// The standard buttons of a button box and of the (Qt-drawn) file dialog, after start-up has
// loaded Qt's Chinese translations; a missing translations package fails here.
TEST(ChineseTranslations, TheStandardDialogsSpeakChinese) {
    QApplication& app = test::QtApp();
    QTranslator* translator = InstallChineseTranslations(app);
    ASSERT_NE(translator, nullptr) << "qtbase_zh_CN.qm not found (qt6-translations-l10n)";

    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                         QDialogButtonBox::No);
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    // Yes and No are checked by prefix only, so any text after the word does not matter.
    EXPECT_TRUE(box.button(QDialogButtonBox::Yes)->text().startsWith(QStringLiteral("是")));
    EXPECT_TRUE(box.button(QDialogButtonBox::No)->text().startsWith(QStringLiteral("否")));

    QFileDialog dialog;
    // The dialog must not be native, since only the Qt-drawn dialog has a QDialogButtonBox child
    // to find.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Save)->text().startsWith(QStringLiteral("保存")))
        << buttons->button(QDialogButtonBox::Save)->text().toStdString();

    // The translator is removed before it is deleted, so the application never holds a deleted
    // translator.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

}  // namespace
}  // namespace jdrank::gui
