/*
 * Checks that MainWindow mirrors ui::UiModel in both directions. Changes made on the model,
 * including from another thread, arrive at the widgets in the order they were made. Text, check
 * state and list selection changed by the user are written to the model at once, and echoes of
 * those writes do not overwrite the widgets. Log lines appended while the user types are kept, but
 * a text replacement beats a racing keystroke, and selection survives header sorting and row
 * filtering because shown rows are mapped to model rows.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTreeView>
#include <thread>

#include "gui/main_window.h"
#include "gui/qt_test_app.h"
#include "list_view_rows.h"
#include "search/row_cells.h"

namespace jdrank::gui {
namespace {

class MainWindowMirrorTest : public test::QtTest {
  protected:
    // Shown and enabled before each test so key and mouse events reach the widgets.
    MainWindowMirrorTest() { window_.ShowAndEnable(); }
    template <typename T = QWidget>
    T* Control(const char* name) {
        return window_.findChild<T*>(QString::fromUtf8(name));
    }
    // A list as the window shows it.
    std::vector<std::vector<std::string>> ShownRows(const char* name) {
        // Reads the cells as the view displays them, after any sorting the view applies.
        return test::ViewRows(Control<QTreeView>(name));
    }
    // The model's rows as their list's cells.
    template <class Row>
    static std::vector<std::vector<std::string>> CellsOf(const std::vector<Row>& rows,
                                                         Cells (*cells)(const Row&)) {
        // Builds the expected cells from the model's rows with the same cell function the list
        // uses, so the comparison does not repeat the formatting rules.
        std::vector<std::vector<std::string>> all;
        for (const Row& row : rows)
            all.push_back(cells(row));
        return all;
    }

    ui::UiModel ui_;
    RowColouring colours_;
    MainWindow window_{ui_, colours_};
};

TEST_F(MainWindowMirrorTest, ChangesFromAnotherThreadReachTheWidgetsInOrder) {
    // Every change here is made off the GUI thread; the widgets follow only once events are
    // processed on the main thread.
    std::thread worker([this] {
        ui_.SetEditText(ui::EditField::Keyword, "华为");
        ui_.SetSearchEnabled(false);
        ui_.SetStatusText(1, "正在获取第1页");
        ui_.SetChecked(false);
        auto& items = ui_.ItemList();
        for (int i = 0; i < 50; ++i) {
            // Fifty rows with varied position and ad values; shop starts as kWaitingShop until
            // UpdateRow replaces it for rows 0 and 10.
            items.AppendRow({.index = i + 1,
                             .name = "n" + std::to_string(i),
                             .price = std::to_string(i) + ".00",
                             .shop = std::string(kWaitingShop),
                             .link = std::to_string(i) + ".html",
                             .position = i % 30 + 1,
                             .ad = i % 7 == 0});
        }
        items.UpdateRow(0, [](ItemRow& item) { item.shop = "店0"; });
        items.UpdateRow(10, [](ItemRow& item) {
            item.shopId = "10";
            item.shop = "店10";
        });
        ui_.HitList().AppendRow({.index = 1, .name = "hit", .rank = 3, .note = HitNote(1, 3)});
        ui_.AppendEditText(ui::EditField::Log, "第一行\r\n");
        ui_.AppendEditText(ui::EditField::Log, "第二行\r\n");
        ui_.SetStatusText(1, "任务完成");
        ui_.SetSearchEnabled(true);
    });
    // Joined before any event is processed, so all changes are pending at once and their order is
    // tested rather than their timing.
    worker.join();
    // "任务完成" is the last status text set, so once it shows, every earlier change has been applied
    // in order.
    ASSERT_TRUE(
        test::ProcessEventsUntil([&] { return window_.StatusPart(1)->text() == "任务完成"; }));
    EXPECT_EQ(Control<QLineEdit>("编辑框1")->text(), "华为");
    // The button ends enabled because SetSearchEnabled(true) came after SetSearchEnabled(false).
    EXPECT_TRUE(Control<QPushButton>("按钮1")->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>("选择框1")->isChecked());
    EXPECT_EQ(ShownRows("超级列表框1"), CellsOf(ui_.ItemList().Rows(), &ItemCells));
    EXPECT_EQ(ShownRows("超级列表框2"), CellsOf(ui_.HitList().Rows(), &HitCells));
    EXPECT_EQ(ShownRows("超级列表框1")[10][item_column::kShop], "店10");
    // HitNote(1, 3) displays as "1页,位置:3"; fields left unset show as empty cells, twelve cells in
    // all.
    EXPECT_EQ(
        ShownRows("超级列表框2")[0],
        (std::vector<std::string>{"1", "hit", "", "", "", "", "3", "1页,位置:3", "", "", "", ""}));
    // The model's CR LF line ends show as plain LF in the widget.
    EXPECT_EQ(Control<QPlainTextEdit>("编辑框4")->toPlainText(), "第一行\n第二行\n");

    ui_.ItemList().Clear();
    ui_.SetSearchEnabled(false);
    // Waiting on the later change is enough: since changes arrive in order, the Clear has been
    // applied once the button is disabled.
    test::ProcessEventsUntil([&] { return !Control<QPushButton>("按钮1")->isEnabled(); });
    EXPECT_EQ(test::ViewRowCount(Control<QTreeView>("超级列表框1")), 0);
}

TEST_F(MainWindowMirrorTest, WhatTheUserDoesIsWrittenBackAtOnce) {
    auto* keyword = Control<QLineEdit>("编辑框1");
    keyword->clear();
    QTest::keyClicks(keyword, "abc");
    // Read without processing events, so the model was written during the keystrokes themselves.
    EXPECT_EQ(ui_.EditText(ui::EditField::Keyword), "abc");

    auto* log = Control<QPlainTextEdit>("编辑框4");
    QTest::keyClicks(log, "A");
    QTest::keyClick(log, Qt::Key_Return);
    QTest::keyClicks(log, "B");
    // The Enter key's newline becomes CR LF in the model.
    EXPECT_EQ(ui_.EditText(ui::EditField::Log), "A\r\nB");  // the model keeps CR LF

    QTest::mouseClick(Control<QCheckBox>("选择框1"), Qt::LeftButton);
    EXPECT_FALSE(ui_.Checked());

    // Echoes of the user's own edits leave the widgets as they are.
    test::ProcessEventsUntil([] { return false; }, 100);
    // After 100 ms of events the widgets still show what the user typed, with LF line ends in the
    // log box.
    EXPECT_EQ(keyword->text(), "abc");
    EXPECT_EQ(log->toPlainText(), "A\nB");
    EXPECT_FALSE(Control<QCheckBox>("选择框1")->isChecked());
}

TEST_F(MainWindowMirrorTest, LinesAppendedWhileTheUserTypesInTheLogBoxAreKept) {
    auto* log = Control<QPlainTextEdit>("编辑框4");
    ui_.AppendEditText(ui::EditField::Log, "第一行\r\n");
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return log->toPlainText() == "第一行\n"; }));
    // The cursor sits at the end of the shown text, after "第一行\n".
    log->moveCursor(QTextCursor::End);
    // A hit line reaches the model; the window has not shown it yet when the user types.
    std::thread([this] { ui_.AppendEditText(ui::EditField::Log, "命中行\r\n"); }).join();
    // The keystroke goes in at the cursor, ahead of the appended line the widget has not yet
    // shown.
    QTest::keyClicks(log, "x");
    // The model keeps both: the typed x in its place and the hit line after it.
    EXPECT_EQ(ui_.EditText(ui::EditField::Log), "第一行\r\nx命中行\r\n");
    ASSERT_TRUE(
        test::ProcessEventsUntil([&] { return log->toPlainText() == "第一行\nx命中行\n"; }, 5000))
        << log->toPlainText().toStdString();

    // A text replaced meanwhile wins over the keystroke that raced it.
    ui_.SetEditText(ui::EditField::Log, "");
    ui_.AppendEditText(ui::EditField::Log, "新搜索\r\n");
    // Typed before the cleared and replaced text reaches the widget; the replacement wins and the
    // z is dropped.
    QTest::keyClicks(log, "z");
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return log->toPlainText() == "新搜索\n"; }, 5000))
        << log->toPlainText().toStdString();
    // The model likewise holds only the new text, without the z.
    EXPECT_EQ(ui_.EditText(ui::EditField::Log), "新搜索\r\n");
}

TEST_F(MainWindowMirrorTest, SelectingARowSetsTheListsSelection) {
    auto& hits = ui_.HitList();
    for (int i = 0; i < 3; ++i)
        hits.AppendRow({.index = i + 1, .name = "row" + std::to_string(i)});
    auto* list = Control<QTreeView>("超级列表框2");
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return test::ViewRowCount(list) == 3; }));
    // -1 means no row is selected.
    EXPECT_EQ(hits.SelectedRow(), -1);
    // Setting the view's current index writes the selection to the model at once.
    list->setCurrentIndex(list->model()->index(2, 0));
    EXPECT_EQ(hits.SelectedRow(), 2);

    // The model's selection shows on its row.
    hits.SetSelectedRow(0);
    test::ProcessEventsUntil([&] { return list->currentIndex().row() == 0; });
    // ModelRow maps a view index in the hits list to its model row.
    EXPECT_EQ(window_.ModelRow(ui::ListId::Hits, list->currentIndex()), 0);

    // Sorted by the user (the name column, twice: descending), a shown row still selects its
    // own model row.
    list->header()->sectionClicked(1);
    // The second click on the name column makes the order descending, so row2 comes first.
    list->header()->sectionClicked(1);
    EXPECT_EQ(test::ViewText(list, 0, 1), "row2");
    list->setCurrentIndex(list->model()->index(0, 0));
    // Shown row 0 is model row 2, so the model's selection is 2, not 0.
    EXPECT_EQ(hits.SelectedRow(), 2);
    hits.SetSelectedRow(1);
    test::ProcessEventsUntil([&] { return list->currentIndex().row() == 1; });
    // Model row 1, "row1", is shown at view row 1 in the descending order.
    EXPECT_EQ(test::ViewText(list, list->currentIndex().row(), 1), "row1");

    // A row the filter hides is hidden wherever the view shows it.
    hits.SetRowFilter([](const HitRow& hit) { return hit.name != "row0"; });
    // After the descending sort row0 is shown last, at view row 2, and it is that view row that
    // becomes hidden.
    test::ProcessEventsUntil([&] { return test::ViewRowHidden(list, 2); });
    EXPECT_EQ(test::ViewText(list, 2, 1), "row0");
    EXPECT_FALSE(test::ViewRowHidden(list, 0));
    EXPECT_FALSE(test::ViewRowHidden(list, 1));
}

}  // namespace
}  // namespace jdrank::gui
