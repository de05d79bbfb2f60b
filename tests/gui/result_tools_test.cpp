#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "gui/main_window.h"
#include "gui/tab_control.h"
#include "gui_fixture.h"
#include "list_view_rows.h"
#include "platform/charset/charset.h"

namespace jdrank::test {
namespace {

class ResultToolsTest : public GuiTest {
  protected:
    void SetUp() override {
        StartSession({.searchHost = "search.example", .itemHost = "item.example"});
        auto& hits = Ui().HitList();
        for (const auto& [price, link] :
             std::vector<std::pair<std::string, std::string>>{{"99.99", "1.html"},
                                                              {"100.00", "2.html"},
                                                              {"200.00", "3.html"},
                                                              {"200.01", "4.html"}}) {
            const int number = hits.RowCount() + 1;
            hits.AppendRow({.index = number,
                            .name = "商品" + std::to_string(number),
                            .price = price,
                            .link = link});
        }
        Window().findChild<gui::TabControl*>("选择夹1")->Bar()->setCurrentIndex(1);
        hitList_ = Window().List(ui::ListId::Hits);
        ProcessEventsUntil([&] { return ViewRowCount(hitList_) == 4; });
        presenter_.shown.clear();
    }
    void Click(const char* button) {
        QTest::mouseClick(Control<QPushButton>(button), Qt::LeftButton);
        Settle();
    }
    QPoint RowPoint(int row) { return ViewRowRect(hitList_, row).center(); }

    QTreeView* hitList_ = nullptr;
};

// The filter hides the rows outside the bounds (100 to 200, the presets); a wider range shows
// them again, blank boxes show every row, and the status bar says how many are shown of how many.
TEST_F(ResultToolsTest, FilterButtonShowsThePricesWithinTheBoxesBoundsAndHidesTheRest) {
    const auto hidden = [&] {
        std::vector<bool> rows;
        for (int row = 0; row < ViewRowCount(hitList_); ++row)
            rows.push_back(ViewRowHidden(hitList_, row));
        return rows;
    };
    Click("按钮2");
    EXPECT_EQ(ViewRowCount(hitList_), 4);
    EXPECT_EQ(hidden(), (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(Window().StatusPart(1)->text(), "显示 2 / 4 个");

    // Types `text` over what the box holds, as the user would.
    const auto type = [this](const char* box, const char* text) {
        auto* edit = Control<QLineEdit>(box);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    };
    type("编辑框5", "99");
    Click("按钮2");
    EXPECT_EQ(hidden(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(Window().StatusPart(1)->text(), "显示 3 / 4 个");

    type("编辑框5", " ");  // blank boxes: every row
    type("编辑框6", "");
    Click("按钮2");
    EXPECT_EQ(hidden(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(Window().StatusPart(1)->text(), "显示 4 / 4 个");

    type("编辑框5", "1000");
    type("编辑框6", "200");  // lower bound above the upper
    Click("按钮2");
    EXPECT_EQ(hidden(), (std::vector<bool>{false, false, false, false}));  // refused: no change
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0].text, workflow::kBadPrices);
}

// A click on a header sorts by that column, numbers by their value; a second click turns the
// order round. Double-click and selection still reach the row's own model row.
TEST_F(ResultToolsTest, AHeaderClickSortsTheListNumbersAsNumbers) {
    auto& hits = Ui().HitList();
    for (const auto& [price, link] : std::vector<std::pair<std::string, std::string>>{
             {"1000.5", "5.html"}, {"9", "6.html"}, {"", "7.html"}}) {
        hits.AppendRow({.price = price, .link = link});
    }
    ASSERT_TRUE(ProcessEventsUntil([&] { return ViewRowCount(hitList_) == 7; }));
    Settle();
    const auto column = [&](int col) {
        std::vector<std::string> cells;
        for (int row = 0; row < ViewRowCount(hitList_); ++row)
            cells.push_back(ViewText(hitList_, row, col).toStdString());
        return cells;
    };
    auto* header = hitList_->header();
    const auto clickHeader = [&](int section) {
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        Settle();
    };
    clickHeader(2);
    EXPECT_EQ(column(2),
              (std::vector<std::string>{"9", "99.99", "100.00", "200.00", "200.01", "1000.5", ""}));
    clickHeader(2);
    EXPECT_EQ(column(2),
              (std::vector<std::string>{"", "1000.5", "200.01", "200.00", "100.00", "99.99", "9"}));
    // The model keeps its order; the shown row 1 (1000.5) is model row 4.
    EXPECT_EQ(hits.RowAt(4)->price, "1000.5");
    auto* viewport = hitList_->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, RowPoint(1));
    EXPECT_EQ(hits.SelectedRow(), 4);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, RowPoint(1));
    EXPECT_EQ(opened_, std::vector<std::string>{"https://item.example/5.html"});

    // A row the model changes reaches its own place wherever the list shows it.
    hits.UpdateRow(5, [](HitRow& hit) { hit.name = "改过的"; });
    Settle();
    EXPECT_EQ(ViewText(hitList_, 6, 1), "改过的");
    EXPECT_EQ(ViewText(hitList_, 6, 2), "9");

    // Rows added later stay below until the list is sorted again, as the finished search does.
    hits.AppendRow({.price = "150", .link = "8.html"});
    ASSERT_TRUE(ProcessEventsUntil([&] { return ViewRowCount(hitList_) == 8; }));
    EXPECT_EQ(ViewText(hitList_, 7, 2), "150");
    hits.SortRows(7, [](const HitRow&, const HitRow&) { return false; });
    Settle();
    EXPECT_EQ(column(2), (std::vector<std::string>{"", "1000.5", "200.01", "200.00", "150",
                                                   "100.00", "99.99", "9"}));
}

TEST_F(ResultToolsTest, SaveButtonWritesTheListAndReportsIt) {
    chosenFile_ = (program_.path() / "结果.txt").string();
    Click("按钮3");
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0].text, "数据保存成功：" + chosenFile_);
    EXPECT_EQ(presenter_.shown[0].style, 0u);
    const auto saved = platform::Gb18030ToUtf8(ReadFileBytes(program_.path() / "结果.txt"));
    EXPECT_EQ(saved,
              "商品名称|商品价格|商品链接|商品排名|店铺ID|店铺名称|备注\r\n"
              "商品1|99.99|1.html||||\r\n商品2|100.00|2.html||||\r\n"
              "商品3|200.00|3.html||||\r\n商品4|200.01|4.html||||");
}

TEST_F(ResultToolsTest, DoubleClickOpensTheRowsItemPageAndNothingBelowTheRows) {
    auto* viewport = hitList_->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, RowPoint(2));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, RowPoint(2));
    EXPECT_EQ(opened_, std::vector<std::string>{"https://item.example/3.html"});

    const QPoint below(20, viewport->height() - 5);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, below);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, below);
    EXPECT_EQ(opened_.size(), 1u);
    EXPECT_EQ(Ui().HitList().SelectedRow(), -1);
}

}  // namespace
}  // namespace jdrank::test
