#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "demosite/demo_site.h"
#include "gui_fixture.h"

namespace jdrank::test {
namespace {

class DemoSearchThroughTheWindow : public GuiTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(site_.Start());
        StartSession({.searchHost = site_.Host(), .itemHost = site_.Host()});
    }

    demo::DemoSite site_;
};

TEST_F(DemoSearchThroughTheWindow, RowsAppearTheJobCompletesAndHitCellsAreRed) {
    auto* button = Control<QPushButton>("按钮1");
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return Window().StatusPart(1)->text().startsWith("任务完成") &&
               session_->GetShell().Search().Running() == false;
    }));
    Settle();
    EXPECT_TRUE(button->isEnabled());

    auto* items = Window().List("超级列表框1");
    auto* hits = Window().List("超级列表框2");
    ASSERT_GT(items->topLevelItemCount(), 0);
    ASSERT_GT(hits->topLevelItemCount(), 0);  // the presets search for the demo shop
    EXPECT_EQ(items->topLevelItemCount(), Ui().ItemList().RowCount());
    EXPECT_EQ(hits->topLevelItem(0)->text(4), "Qarvo数码专营店");

    // The hit's row in the item list: the one with the hit's link.
    const auto link = hits->topLevelItem(0)->text(5);
    int hitRow = -1;
    for (int row = 0; row < items->topLevelItemCount() && hitRow < 0; ++row) {
        if (items->topLevelItem(row)->text(5) == link)
            hitRow = row;
    }
    ASSERT_GE(hitRow, 0);
    items->scrollToItem(items->topLevelItem(hitRow));
    Settle();
    const QImage image = items->grab().toImage();
    const QRect rowRect = items->visualItemRect(items->topLevelItem(hitRow));
    const auto cell = [&](int column) {
        return QRect(items->header()->sectionViewportPosition(column), rowRect.top(),
                     items->header()->sectionSize(column), rowRect.height())
            .adjusted(3, 2, -3, -2)
            .translated(items->viewport()->pos());
    };
    // Black text on red: the background is red wherever no glyph is drawn, never white.
    const QColor red(255, 0, 0), white(255, 255, 255);
    for (const int column : {1, 2, 4, 5}) {  // 1 to 5; column 3 is hidden
        EXPECT_GT(ShareOfColour(image, cell(column), red), 0.3) << column;
        EXPECT_LT(ShareOfColour(image, cell(column), white), 0.02) << column;
    }
    EXPECT_LT(ShareOfColour(image, cell(0), red), 0.02);
}

// While the search runs the hits come as their lookups end; once it has ended they stand in
// rank order, numbered from 1.
TEST_F(DemoSearchThroughTheWindow, AfterTheSearchTheHitsStandInRankOrder) {
    Ui().SetEditText("编辑框3", "3");
    Ui().SetChecked(false);
    QTest::mouseClick(Control<QPushButton>("按钮1"), Qt::LeftButton);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return Window().StatusPart(1)->text().startsWith("任务完成") &&
               !session_->GetShell().Search().Running();
    }));
    Settle();
    auto* hits = Window().List("超级列表框2");
    ASSERT_GT(hits->topLevelItemCount(), 2);
    for (int row = 0; row < hits->topLevelItemCount(); ++row) {
        EXPECT_EQ(hits->topLevelItem(row)->text(0).toInt(), row + 1);
        if (row > 0) {
            EXPECT_LT(hits->topLevelItem(row - 1)->text(6).toInt(),
                      hits->topLevelItem(row)->text(6).toInt())
                << row;
        }
    }
}

// A page that failed says why in words, in the log box and the status bar.
TEST_F(DemoSearchThroughTheWindow, AFailedPagesReasonIsShownInWords) {
    Ui().SetEditText("编辑框3", "1");
    site_.FailFirst(demo::DemoSite::SearchAddress("苹果6s", 1), 100);
    site_.FailFirst(demo::DemoSite::SearchAddress("苹果6s", 2), 100);
    QTest::mouseClick(Control<QPushButton>("按钮1"), Qt::LeftButton);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return Window().StatusPart(1)->text().startsWith("结果不完整") &&
               !session_->GetShell().Search().Running();
    }));
    Settle();
    const QString log = Control<QPlainTextEdit>("编辑框4")->toPlainText();
    EXPECT_TRUE(log.contains("第 1 页: 服务器错误 503")) << log.toStdString();
    EXPECT_FALSE(log.contains("http-503")) << log.toStdString();
    EXPECT_TRUE(Window().StatusPart(1)->text().contains("服务器错误 503"));
}

}  // namespace
}  // namespace jdrank::test
