#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "demosite/demo_site.h"
#include "gui_fixture.h"
#include "list_view_rows.h"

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

    auto* items = Window().List(ui::ListId::Items);
    auto* hits = Window().List(ui::ListId::Hits);
    ASSERT_GT(ViewRowCount(items), 0);
    ASSERT_GT(ViewRowCount(hits), 0);  // the presets search for the demo shop
    EXPECT_EQ(ViewRowCount(items), Ui().ItemList().RowCount());
    EXPECT_EQ(ViewText(hits, 0, 4), "Qarvo数码专营店");

    // The hit's row in the item list: the one with the hit's link.
    const auto link = ViewText(hits, 0, 5);
    int hitRow = -1;
    for (int row = 0; row < ViewRowCount(items) && hitRow < 0; ++row) {
        if (ViewText(items, row, 5) == link)
            hitRow = row;
    }
    ASSERT_GE(hitRow, 0);
    items->scrollTo(items->model()->index(hitRow, 0));
    Settle();
    const QImage image = items->grab().toImage();
    const QRect rowRect = ViewRowRect(items, hitRow);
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
    Ui().SetEditText(ui::EditField::Pages, "3");
    Ui().SetChecked(false);
    QTest::mouseClick(Control<QPushButton>("按钮1"), Qt::LeftButton);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return Window().StatusPart(1)->text().startsWith("任务完成") &&
               !session_->GetShell().Search().Running();
    }));
    Settle();
    auto* hits = Window().List(ui::ListId::Hits);
    ASSERT_GT(ViewRowCount(hits), 2);
    for (int row = 0; row < ViewRowCount(hits); ++row) {
        EXPECT_EQ(ViewText(hits, row, 0).toInt(), row + 1);
        if (row > 0) {
            EXPECT_LT(ViewText(hits, row - 1, 6).toInt(), ViewText(hits, row, 6).toInt()) << row;
        }
    }
}

// A product number typed beside the shop's name follows that one product: Enter in its box
// searches, and the product's row is the search's only hit.
TEST_F(DemoSearchThroughTheWindow, TheProductBoxFollowsOneProduct) {
    Ui().SetEditText(ui::EditField::Pages, "1");
    Ui().SetChecked(false);
    const auto searchEnds = [&](int hits) {
        return ProcessEventsUntil([&] {
            return Window().StatusPart(1)->text().startsWith("任务完成") &&
                   !session_->GetShell().Search().Running() && Ui().HitList().RowCount() == hits;
        });
    };
    QTest::mouseClick(Control<QPushButton>("按钮1"), Qt::LeftButton);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return Window().StatusPart(1)->text().startsWith("任务完成") &&
               !session_->GetShell().Search().Running();
    }));
    const std::vector<HitRow> shopHits = Ui().HitList().Rows();
    ASSERT_GE(shopHits.size(), 2u);
    const std::string link = shopHits[1].link;
    std::string sku;
    for (const char c : link.substr(link.find_last_of('/') + 1)) {
        if (c < '0' || c > '9')
            break;
        sku += c;
    }
    ASSERT_FALSE(sku.empty()) << link;

    auto* box = Control<QLineEdit>("编辑框10");
    QTest::keyClicks(box, QString::fromStdString(" " + sku));
    QTest::keyClick(box, Qt::Key_Return);
    const int before = static_cast<int>(shopHits.size());
    ASSERT_TRUE(searchEnds(before + 1));
    EXPECT_EQ(session_->GetShell().Search().Result().request.wantedSku, sku);
    const auto followed = Ui().HitList().RowAt(before);
    ASSERT_TRUE(followed.has_value());
    EXPECT_EQ(followed->link, link);
    EXPECT_EQ(followed->rank, shopHits[1].rank);
    EXPECT_EQ(followed->price, shopHits[1].price);
}

// A page that failed says why in words, in the log box and the status bar.
TEST_F(DemoSearchThroughTheWindow, AFailedPagesReasonIsShownInWords) {
    Ui().SetEditText(ui::EditField::Pages, "1");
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
