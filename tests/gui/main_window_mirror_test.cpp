#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidget>
#include <thread>

#include "gui/main_window.h"
#include "gui/qt_test_app.h"

namespace jdrank::gui {
namespace {

class MainWindowMirrorTest : public test::QtTest {
  protected:
    MainWindowMirrorTest() { window_.ShowAndEnable(); }
    template <typename T = QWidget>
    T* Control(const char* name) {
        return window_.findChild<T*>(QString::fromUtf8(name));
    }
    // The item list as the window shows it.
    std::vector<std::vector<std::string>> ShownRows(const char* name) {
        std::vector<std::vector<std::string>> rows;
        auto* list = Control<QTreeWidget>(name);
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            auto& row = rows.emplace_back();
            for (int c = 0; c < list->columnCount(); ++c)
                row.push_back(list->topLevelItem(r)->text(c).toStdString());
        }
        return rows;
    }

    ui::UiModel ui_;
    RowColouring colours_;
    MainWindow window_{ui_, colours_};
};

TEST_F(MainWindowMirrorTest, ChangesFromAnotherThreadReachTheWidgetsInOrder) {
    std::thread worker([this] {
        ui_.SetEditText("编辑框1", "华为");
        ui_.SetSearchEnabled(false);
        ui_.SetStatusText(1, "正在获取第1页");
        ui_.SetChecked(false);
        auto& items = ui_.ItemList();
        for (int i = 0; i < 50; ++i) {
            const int row = items.AppendRow();
            for (int c = 0; c < items.ColumnCount(); ++c)
                items.SetCell(row, c, std::to_string(i) + ":" + std::to_string(c));
        }
        items.DeleteRow(0);
        items.DeleteRow(10);
        ui_.HitList().SetCell(ui_.HitList().AppendRow(), 1, "hit");
        ui_.AppendEditText("编辑框4", "第一行\r\n");
        ui_.AppendEditText("编辑框4", "第二行\r\n");
        ui_.SetStatusText(1, "任务完成");
        ui_.SetSearchEnabled(true);
    });
    worker.join();
    ASSERT_TRUE(
        test::ProcessEventsUntil([&] { return window_.StatusPart(1)->text() == "任务完成"; }));
    EXPECT_EQ(Control<QLineEdit>("编辑框1")->text(), "华为");
    EXPECT_TRUE(Control<QPushButton>("按钮1")->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>("选择框1")->isChecked());
    EXPECT_EQ(ShownRows("超级列表框1"), ui_.ItemList().Rows());
    EXPECT_EQ(ShownRows("超级列表框2"), ui_.HitList().Rows());
    EXPECT_EQ(Control<QPlainTextEdit>("编辑框4")->toPlainText(), "第一行\n第二行\n");

    ui_.ItemList().Clear();
    ui_.SetSearchEnabled(false);
    test::ProcessEventsUntil([&] { return !Control<QPushButton>("按钮1")->isEnabled(); });
    EXPECT_EQ(Control<QTreeWidget>("超级列表框1")->topLevelItemCount(), 0);
}

TEST_F(MainWindowMirrorTest, WhatTheUserDoesIsWrittenBackAtOnce) {
    auto* keyword = Control<QLineEdit>("编辑框1");
    keyword->clear();
    QTest::keyClicks(keyword, "abc");
    EXPECT_EQ(ui_.EditText("编辑框1"), "abc");

    auto* log = Control<QPlainTextEdit>("编辑框4");
    QTest::keyClicks(log, "A");
    QTest::keyClick(log, Qt::Key_Return);
    QTest::keyClicks(log, "B");
    EXPECT_EQ(ui_.EditText("编辑框4"), "A\r\nB");  // the model keeps CR LF

    QTest::mouseClick(Control<QCheckBox>("选择框1"), Qt::LeftButton);
    EXPECT_FALSE(ui_.Checked());

    // Echoes of the user's own edits leave the widgets as they are.
    test::ProcessEventsUntil([] { return false; }, 100);
    EXPECT_EQ(keyword->text(), "abc");
    EXPECT_EQ(log->toPlainText(), "A\nB");
    EXPECT_FALSE(Control<QCheckBox>("选择框1")->isChecked());
}

TEST_F(MainWindowMirrorTest, LinesAppendedWhileTheUserTypesInTheLogBoxAreKept) {
    auto* log = Control<QPlainTextEdit>("编辑框4");
    ui_.AppendEditText("编辑框4", "第一行\r\n");
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return log->toPlainText() == "第一行\n"; }));
    log->moveCursor(QTextCursor::End);
    // A hit line reaches the model; the window has not shown it yet when the user types.
    std::thread([this] { ui_.AppendEditText("编辑框4", "命中行\r\n"); }).join();
    QTest::keyClicks(log, "x");
    EXPECT_EQ(ui_.EditText("编辑框4"), "第一行\r\nx命中行\r\n");
    ASSERT_TRUE(
        test::ProcessEventsUntil([&] { return log->toPlainText() == "第一行\nx命中行\n"; }, 5000))
        << log->toPlainText().toStdString();

    // A text replaced meanwhile wins over the keystroke that raced it.
    ui_.SetEditText("编辑框4", "");
    ui_.AppendEditText("编辑框4", "新搜索\r\n");
    QTest::keyClicks(log, "z");
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return log->toPlainText() == "新搜索\n"; }, 5000))
        << log->toPlainText().toStdString();
    EXPECT_EQ(ui_.EditText("编辑框4"), "新搜索\r\n");
}

TEST_F(MainWindowMirrorTest, SelectingARowSetsTheListsSelection) {
    auto& hits = ui_.HitList();
    for (int i = 0; i < 3; ++i)
        hits.SetCell(hits.AppendRow(), 1, "row" + std::to_string(i));
    auto* list = Control<QTreeWidget>("超级列表框2");
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return list->topLevelItemCount() == 3; }));
    EXPECT_EQ(hits.SelectedRow(), -1);
    list->setCurrentItem(list->topLevelItem(2));
    EXPECT_EQ(hits.SelectedRow(), 2);
    hits.DeleteRow(0);
    test::ProcessEventsUntil([&] { return list->topLevelItemCount() == 2; });
    EXPECT_EQ(hits.SelectedRow(), 1);
    EXPECT_EQ(list->indexOfTopLevelItem(list->selectedItems().value(0)), 1);
}

}  // namespace
}  // namespace jdrank::gui
