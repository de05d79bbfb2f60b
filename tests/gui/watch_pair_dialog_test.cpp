#include "gui/watch_pair_dialog.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "gui/qt_test_app.h"

namespace jdrank::gui {
namespace {

// OK hands the typed pair over; a refusal keeps the dialog open with what was typed and the
// reason, so the user corrects it instead of typing it all again.
TEST(WatchPairDialog, ARefusedPairKeepsTheDialogOpenWithTheInput) {
    test::QtApp();
    std::vector<PairInput> offered;
    bool openAfterRefusal = false;
    QString reason, keptShop, keptPages;
    test::OnNextModal([&](QWidget* dialog) {
        auto* keyword = dialog->findChild<QLineEdit*>("关键字");
        auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        keyword->clear();
        QTest::mouseClick(ok, Qt::LeftButton);
        openAfterRefusal = dialog->isVisible();
        reason = dialog->findChild<QLabel*>("拒绝原因")->text();
        keptShop = dialog->findChild<QLineEdit*>("店铺名")->text();
        keptPages = dialog->findChild<QLineEdit*>("页数")->text();
        keyword->setText("华为");
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    const bool taken = ShowPairDialog(nullptr, {"苹果6s", "店甲", "3"}, "添加监控",
                                      [&](const PairInput& typed) -> std::string {
                                          offered.push_back(typed);
                                          return typed.keyword.empty() ? "关键字不能为空" : "";
                                      });
    EXPECT_TRUE(taken);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(reason, "关键字不能为空");
    EXPECT_EQ(keptShop, "店甲");
    EXPECT_EQ(keptPages, "3");
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1].keyword, "华为");
    EXPECT_EQ(offered[1].shop, "店甲");
}

// The region, shop id and SKU boxes come after pages, start from the pair's values and are
// handed over as typed.
TEST(WatchPairDialog, RegionShopIdAndSkuBoxes) {
    test::QtApp();
    std::optional<PairInput> offered;
    QString region, shopId;
    test::OnNextModal([&](QWidget* dialog) {
        region = dialog->findChild<QLineEdit*>("配送地区")->text();
        shopId = dialog->findChild<QLineEdit*>("店铺ID")->text();
        dialog->findChild<QLineEdit*>("SKU")->setText("100012");
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    });
    const PairInput initial{.keyword = "苹果6s",
                            .shop = "店甲",
                            .pages = "3",
                            .region = "19-1601-3633-0",
                            .shopId = "1001"};
    EXPECT_TRUE(ShowPairDialog(nullptr, initial, "修改监控", [&](const PairInput& typed) {
        offered = typed;
        return std::string();
    }));
    EXPECT_EQ(region, "19-1601-3633-0");
    EXPECT_EQ(shopId, "1001");
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->region, "19-1601-3633-0");
    EXPECT_EQ(offered->shopId, "1001");
    EXPECT_EQ(offered->sku, "100012");
    EXPECT_EQ(offered->pages, "3");
}

// A long reason (a duplicate pair with long names) is shown whole: wrapped, and the dialog grows
// to hold every line of it.
TEST(WatchPairDialog, ALongReasonIsShownWhole) {
    test::QtApp();
    const std::string reason =
        "监控列表中已有 “苹果6s 手机壳 全包 防摔 透明 超薄 男女款 适用于苹果” / "
        "“深圳市某某某某电子科技有限公司官方旗舰店”，请修改关键字或店铺名后再试";
    bool whole = false;
    QString shown;
    test::OnNextModal([&](QWidget* dialog) {
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        auto* label = dialog->findChild<QLabel*>("拒绝原因");
        shown = label->text();
        QTest::qWait(50);
        const int needed = label->heightForWidth(label->width());
        whole = label->isVisible() && label->height() >= needed &&
                dialog->rect().contains(label->geometry()) &&
                label->geometry().bottom() < buttons->geometry().top();
        EXPECT_GT(needed, label->fontMetrics().height() * 2) << "the reason takes several lines";
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_FALSE(ShowPairDialog(nullptr, {"苹果6s", "店甲", "3"}, "添加监控",
                                [&](const PairInput&) { return reason; }));
    EXPECT_EQ(shown.toStdString(), reason);
    EXPECT_TRUE(whole);
}

TEST(WatchPairDialog, CancelTakesNothing) {
    test::QtApp();
    int offered = 0;
    test::OnNextModal([](QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    });
    EXPECT_FALSE(
        ShowPairDialog(nullptr, {"苹果6s", "店甲", "3"}, "添加监控", [&](const PairInput&) {
            ++offered;
            return std::string();
        }));
    EXPECT_EQ(offered, 0);
}

}  // namespace
}  // namespace jdrank::gui
