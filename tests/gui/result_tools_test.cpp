#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "gui/tab_control.h"
#include "gui_fixture.h"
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
            const int row = hits.AppendRow();
            hits.SetCell(row, 0, std::to_string(row + 1));
            hits.SetCell(row, 1, "商品" + std::to_string(row + 1));
            hits.SetCell(row, 2, price);
            hits.SetCell(row, 5, link);
        }
        Window().findChild<gui::TabControl*>("选择夹1")->Bar()->setCurrentIndex(1);
        hitList_ = Window().List("超级列表框2");
        ProcessEventsUntil([&] { return hitList_->topLevelItemCount() == 4; });
        presenter_.shown.clear();
    }
    void Click(const char* button) {
        QTest::mouseClick(Control<QPushButton>(button), Qt::LeftButton);
        Settle();
    }
    QPoint RowPoint(int row) {
        return hitList_->visualItemRect(hitList_->topLevelItem(row)).center();
    }

    QTreeWidget* hitList_ = nullptr;
};

TEST_F(ResultToolsTest, FilterButtonKeepsThePricesWithinTheBoxesBounds) {
    Click("按钮2");
    EXPECT_EQ(hitList_->topLevelItemCount(), 2);
    EXPECT_EQ(hitList_->topLevelItem(0)->text(2), "100.00");
    EXPECT_EQ(hitList_->topLevelItem(1)->text(2), "200.00");

    QTest::keyClicks(Control<QLineEdit>("编辑框5"), "0");  // lower bound 1000 above the upper
    Click("按钮2");
    EXPECT_EQ(hitList_->topLevelItemCount(), 2);  // refused: nothing deleted
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0].text, kBadPrices);
}

TEST_F(ResultToolsTest, SaveButtonWritesTheListAndReportsIt) {
    chosenFile_ = (program_.path() / "结果.txt").string();
    Click("按钮3");
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0].text, "数据保存成功");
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
