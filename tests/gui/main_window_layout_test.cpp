/*
 * Checks that MainWindow builds each named control with the expected widget class, parent
 * container, geometry and initial text. It then checks how the window and its controls behave:
 * column layout of both result lists, tabs, status bar, frame and centring, growth on resize,
 * focus policy, edit box limits, and the Enter and Escape keys. Every test owns a fresh MainWindow
 * built from its own ui::UiModel and RowColouring, and controls are found by their object names.
 * Model changes reach the widgets only as events are processed, so tests that change the model
 * wait with ProcessEventsUntil before reading a widget.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTreeView>
#include <limits>

#include "gui/main_window.h"
#include "gui/qt_test_app.h"
#include "gui/tab_control.h"

namespace jdrank::gui {
namespace {

// The QtTest base constructor runs before the members are built, so the QApplication exists when
// window_ creates its widgets.
class MainWindowLayoutTest : public test::QtTest {
  protected:
    template <typename T = QWidget>
    T* Control(const char* name) {
        // findChild searches all descendants recursively, so a control on a tab page or inside a
        // group box is found from the window; it yields nullptr when no child of type T has that
        // name.
        return window_.findChild<T*>(QString::fromUtf8(name));
    }

    ui::UiModel ui_;
    RowColouring colours_;
    // Declared after ui_ and colours_, so both are constructed before the window that takes them
    // and are destroyed after it, since members are destroyed in reverse order.
    MainWindow window_{ui_, colours_};
};

TEST_F(MainWindowLayoutTest, EveryControlHasItsKindContainerGeometryAndText) {
    struct Case {
        const char* name;
        const char* kind;    // the widget's class
        // Other parents are compared by the container's object name; for a control on a tab page
        // that is the page's name, which matches its tab's text.
        const char* parent;  // "窗口": the window's client area
        QRect geometry;
        const char* text;
    };
    // Each geometry is relative to the parent named in the same row, so the numbers check
    // placement within that container, not within the window.
    const Case cases[] = {
        {"分组框1", "QGroupBox", "窗口", {8, 8, 384, 112}, ""},
        {"透明标签1", "QLabel", "分组框1", {8, 8, 56, 24}, "关键字："},
        {"编辑框1", "QLineEdit", "分组框1", {56, 8, 104, 24}, "苹果6s"},
        {"透明标签2", "QLabel", "分组框1", {8, 32, 56, 24}, "店铺名："},
        {"编辑框2", "QLineEdit", "分组框1", {56, 32, 104, 24}, "Qarvo数码专营店"},
        {"透明标签3", "QLabel", "分组框1", {8, 56, 56, 24}, "页数："},
        {"编辑框3", "QLineEdit", "分组框1", {56, 56, 104, 24}, "10"},
        {"按钮1", "QPushButton", "分组框1", {168, 16, 56, 32}, "搜索"},
        {"按钮4", "QPushButton", "分组框1", {168, 50, 56, 24}, "停止"},
        {"选择框1", "QCheckBox", "分组框1", {56, 80, 152, 24}, "找到符合项目停止搜索"},
        {"透明标签6", "QLabel", "分组框1", {232, 32, 64, 24}, "店铺ID："},
        {"编辑框9", "QLineEdit", "分组框1", {296, 32, 80, 24}, ""},
        {"透明标签7", "QLabel", "分组框1", {232, 56, 64, 24}, "商品编号："},
        {"编辑框10", "QLineEdit", "分组框1", {296, 56, 80, 24}, ""},
        {"分组框3", "QGroupBox", "窗口", {392, 8, 216, 112}, "返回结果"},
        {"编辑框4", "QPlainTextEdit", "分组框3", {8, 24, 200, 80}, ""},
        {"分组框2", "QGroupBox", "窗口", {608, 8, 160, 112}, "过滤结果"},
        {"编辑框5", "QLineEdit", "分组框2", {8, 24, 64, 24}, "100"},
        {"编辑框6", "QLineEdit", "分组框2", {88, 24, 64, 24}, "200"},
        {"按钮2", "QPushButton", "分组框2", {8, 48, 136, 24}, "过滤价格"},
        {"按钮3", "QPushButton", "分组框2", {8, 80, 136, 24}, "保存数据"},
        {"选择夹1", "jdrank::gui::TabControl", "窗口", {8, 128, 784, 344}, ""},
        {"超级列表框1", "QTreeView", "返回数据", {8, 24, 768, 312}, ""},
        {"超级列表框2", "QTreeView", "搜索结果", {8, 24, 768, 312}, ""},
        {"通用对话框1", "QWidget", "搜索结果", {168, 112, 24, 24}, ""},
        {"透明标签4", "QLabel", "设置", {16, 40, 80, 24}, "Cookie 文件："},
        {"编辑框7", "QLineEdit", "设置", {96, 40, 520, 24}, ""},
        {"按钮11", "QPushButton", "设置", {624, 40, 72, 24}, "选择..."},
        {"透明标签5", "QLabel", "设置", {16, 72, 80, 24}, "超时(秒)："},
        {"编辑框8", "QLineEdit", "设置", {96, 72, 64, 24}, "30"},
        {"超级链接框1", "QLabel", "窗口", {8, 472, 776, 32}, "使用说明：jdrank 帮助（README）"},
        {"标签1", "QLabel", "窗口", {696, 480, 72, 16}, "请叫我Tovik"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* control = Control(c.name);
        ASSERT_NE(control, nullptr);
        // className includes the namespace, hence "jdrank::gui::TabControl" for the tab control.
        EXPECT_STREQ(control->metaObject()->className(), c.kind);
        EXPECT_EQ(control->parentWidget()->objectName(), QString::fromUtf8(c.parent));
        EXPECT_EQ(control->geometry(), c.geometry);
        QString text;
        // QAbstractButton is tried after the text widgets and covers both QPushButton and
        // QCheckBox; a QTreeView, the tab control or a plain QWidget matches no branch and keeps
        // an empty text, so its row must list "".
        if (auto* label = qobject_cast<QLabel*>(control))
            text = label->text();
        else if (auto* line = qobject_cast<QLineEdit*>(control))
            text = line->text();
        else if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
            text = edit->toPlainText();
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            text = button->text();
        else if (auto* box = qobject_cast<QGroupBox*>(control))
            text = box->title();
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
    // The "窗口" parent in the table must be the central widget, not the QMainWindow itself, so
    // client-area geometries exclude the status bar and frame.
    EXPECT_EQ(Control("窗口"), window_.centralWidget());
    // isVisibleTo judges visibility relative to the window, so this holds although the window
    // itself is not shown in this test.
    EXPECT_FALSE(Control("通用对话框1")->isVisibleTo(&window_));
}

TEST_F(MainWindowLayoutTest, ListsHaveTheirColumnsAndWidthsAndZeroWidthHides) {
    using Columns = std::vector<std::pair<QString, int>>;
    // A width of 0 marks a column that exists in the model but is hidden, for example "店铺ID" at
    // index 3 and "wz" at index 6 in the item list.
    const Columns itemColumns = {{"序号", 50},      {"商品名称", 150}, {"价格", 80}, {"店铺ID", 0},
                                 {"店铺名称", 180}, {"链接", 150},     {"wz", 0},    {"广告", 50}};
    const Columns hitColumns = {{"序号", 50},     {"商品名称", 150}, {"价格", 80},
                                {"店铺ID", 0},    {"店铺名称", 100}, {"链接", 150},
                                {"排名", 50},     {"备注", 100},     {"广告", 50},
                                {"自然排名", 70}, {"关键字", 100},   {"时间", 140}};
    for (const auto& [name, columns] :
         {std::pair{"超级列表框1", itemColumns}, std::pair{"超级列表框2", hitColumns}}) {
        SCOPED_TRACE(name);
        auto* list = Control<QTreeView>(name);
        // ASSERT so the loop never indexes past the end of columns when the model has a different
        // count.
        ASSERT_EQ(list->model()->columnCount(), static_cast<int>(columns.size()));
        EXPECT_EQ(list->model()->rowCount(), 0);
        for (int i = 0; i < list->model()->columnCount(); ++i) {
            const auto& [title, width] = columns[static_cast<std::size_t>(i)];
            EXPECT_EQ(list->model()->headerData(i, Qt::Horizontal).toString(), title);
            // Hidden columns are checked only for being hidden; their width is not compared.
            EXPECT_EQ(list->header()->isSectionHidden(i), width == 0) << i;
            if (width > 0) {
                EXPECT_EQ(list->columnWidth(i), width) << i;
            }
        }
    }
    // A hidden column's cells are still written and read.
    ui_.ItemList().AppendRow({.shopId = "shop-id"});
    // Index 3 is the hidden "店铺ID" column, so this reads a cell the user cannot see.
    auto* items = Control<QTreeView>("超级列表框1");
    // The appended row reaches the view's model only once events are processed; the return value
    // is not checked, and the next EXPECT fails instead if the row never arrives.
    test::ProcessEventsUntil([&] { return items->model()->rowCount() > 0; });
    EXPECT_EQ(items->model()->index(0, 3).data().toString(), "shop-id");
}

// A shop's name longer than its column widens the column to show it whole; the hidden columns
// stay hidden; the last column takes the width left over, in both result lists.
TEST_F(MainWindowLayoutTest, ColumnsFitTheirTextAndTheLastTakesTheSpareWidth) {
    // Shown so the lists have a real viewport width against which the last column can stretch.
    window_.ShowAndEnable();
    const std::string shop = "深圳市某某某某电子科技有限公司官方旗舰店";
    ui_.ItemList().AppendRow({.index = 1, .name = "手机", .shop = shop});
    ui_.HitList().AppendRow({.index = 1, .name = "手机", .shop = shop});
    // In both lists column 4 is the shop name and column 3 the hidden shop ID, as in the column
    // tables of the previous test.
    for (const auto& [name, shopColumn, hidden] :
         {std::tuple{"超级列表框1", 4, 3}, std::tuple{"超级列表框2", 4, 3}}) {
        SCOPED_TRACE(name);
        auto* list = Control<QTreeView>(name);
        // The width the shop name needs in the list's own font; the column must become at least
        // this wide.
        const int textWidth = list->fontMetrics().horizontalAdvance(QString::fromStdString(shop));
        // Column fitting happens only after the rows are applied, so this waits up to 3000 ms.
        EXPECT_TRUE(test::ProcessEventsUntil(
            [&] { return list->columnWidth(shopColumn) >= textWidth; }, 3000))
            << list->columnWidth(shopColumn) << " < " << textWidth;
        EXPECT_TRUE(list->header()->isSectionHidden(hidden));
        QHeaderView* header = list->header();
        const int last = header->count() - 1;
        // The last section's right edge lands on the viewport's right edge, or on the header's end
        // when the columns together are wider than the viewport.
        EXPECT_EQ(header->sectionViewportPosition(last) + header->sectionSize(last),
                  std::max(header->length(), list->viewport()->width()));
        // The sections together never leave a gap at the right of the viewport.
        EXPECT_GE(header->length(), list->viewport()->width());
    }
}

// 清空 above the hit list empties it through the window's event.
TEST_F(MainWindowLayoutTest, ClearAboveTheHitList) {
    auto* clear = Control<QPushButton>("按钮12");
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->text(), "清空");
    EXPECT_EQ(clear->parentWidget()->objectName(), "搜索结果");
    // 704 + 72 = 776, the same right edge as the list at x 8 with width 768 on the same page, and
    // y 0 puts it above the list's y 24.
    EXPECT_EQ(clear->geometry(), QRect(704, 0, 72, 22));
    int clears = 0;
    WindowEvents events;
    events.clearHitsClicked = [&clears] { ++clears; };
    // Bound before ShowAndEnable and before the click, so the counter sees exactly one call.
    window_.BindEvents(events);
    window_.ShowAndEnable();
    clear->click();
    EXPECT_EQ(clears, 1);
}

TEST_F(MainWindowLayoutTest, TabsStatusBarAndWindowFrame) {
    auto* tabs = Control<TabControl>("选择夹1");
    // ASSERT so tabText is never read at an index the bar lacks.
    ASSERT_EQ(tabs->Bar()->count(), 4);
    EXPECT_EQ(tabs->Bar()->tabText(0), "返回数据");
    EXPECT_EQ(tabs->Bar()->tabText(1), "搜索结果");
    EXPECT_EQ(tabs->Bar()->tabText(2), "历史");
    EXPECT_EQ(tabs->Bar()->tabText(3), "设置");

    auto* bar = Control<QStatusBar>("状态条1");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(window_.statusBar(), bar);
    // FindDirectChildrenOnly counts only the bar's own labels, not labels nested inside other
    // children.
    const auto parts = bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0]->width(), 50);
    EXPECT_EQ(parts[0]->text(), "状态：");
    EXPECT_EQ(parts[1]->width(), 500);
    EXPECT_EQ(parts[1]->text(), "--");

    EXPECT_TRUE(Control<QCheckBox>("选择框1")->isChecked());
    EXPECT_EQ(window_.windowTitle(), "Tovik-京东排名搜索");
    // The first size is the smallest; the window may grow.
    EXPECT_EQ(window_.minimumSize(), QSize(797, 562));
    // A maximum above the initial size on both axes means the window can grow from 797 by 562.
    EXPECT_GT(window_.maximumSize().width(), 797);
    EXPECT_GT(window_.maximumSize().height(), 562);
    const auto flags = window_.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window_.isVisible());  // built hidden and disabled
    EXPECT_FALSE(window_.isEnabled());
    const auto icon = window_.windowIcon();
    // QIcon::pixmap never scales up, so each size coming back whole means the icon holds a pixmap
    // of at least 48 pixels.
    for (const int size : {16, 32, 48})
        EXPECT_EQ(icon.pixmap(size, size).size(), QSize(size, size));

    window_.ShowAndEnable();
    EXPECT_TRUE(window_.isVisible());
    EXPECT_TRUE(window_.isEnabled());
    EXPECT_EQ(window_.size(), QSize(797, 562));
    // QRect::bottom is inclusive, so a bar docked along the bottom ends at height minus one.
    EXPECT_EQ(bar->geometry().bottom(), window_.height() - 1);  // docked along the bottom
    EXPECT_EQ(bar->width(), window_.width());
    const auto screen = window_.screen()->availableGeometry();
    // A tolerance of 2 pixels allows for rounding when centring on the available screen area.
    EXPECT_LE(std::abs(window_.geometry().center().x() - screen.center().x()), 2);
    EXPECT_LE(std::abs(window_.geometry().center().y() - screen.center().y()), 2);
}

// A larger window: the lists, the log box and the tabs take the extra room, the controls beside
// and below them move along, the rest keep their place; back to the first size, all are back.
TEST_F(MainWindowLayoutTest, ListsLogBoxAndTabsGrowWithTheWindow) {
    // Shown first so the resize acts on a laid-out window.
    window_.ShowAndEnable();
    struct Case {
        const char* name;
        QRect grown;  // with the window 100 wider and 60 taller
    };
    // With the window +100 by +60: 选择夹1 grows from 784 by 344 to 884 by 404 and both lists from
    // 768 by 312 to 868 by 372; 分组框3 and 编辑框4 widen by 100 only; 分组框2 and 标签1 move right by 100;
    // 超级链接框1 and 标签1 move down by 60; 分组框1 and 编辑框7 keep their first rectangles.
    const Case cases[] = {
        {"选择夹1", {8, 128, 884, 404}},    {"超级列表框1", {8, 24, 868, 372}},
        {"超级列表框2", {8, 24, 868, 372}}, {"分组框3", {392, 8, 316, 112}},
        {"编辑框4", {8, 24, 300, 80}},      {"分组框2", {708, 8, 160, 112}},
        {"超级链接框1", {8, 532, 776, 32}}, {"标签1", {796, 540, 72, 16}},
        {"分组框1", {8, 8, 384, 112}},      {"编辑框7", {96, 40, 520, 24}},
    };
    window_.resize(897, 622);
    // The resize may take effect asynchronously; ASSERT stops the test rather than measuring
    // geometries before the window reaches its new size.
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return window_.size() == QSize(897, 622); }, 5000));
    for (const auto& c : cases) {
        // The tab pages lie under the tab control: a list shown on one is measured on its page.
        EXPECT_EQ(Control(c.name)->geometry(), c.grown) << c.name;
    }
    window_.resize(797, 562);
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return window_.size() == QSize(797, 562); }, 5000));
    // Shrinking back must restore the first geometries, so growth follows the window size rather
    // than piling up.
    EXPECT_EQ(Control("超级列表框1")->geometry(), QRect(8, 24, 768, 312));
    EXPECT_EQ(Control("选择夹1")->geometry(), QRect(8, 128, 784, 344));
    EXPECT_EQ(Control("编辑框4")->geometry(), QRect(8, 24, 200, 80));
}

TEST_F(MainWindowLayoutTest, ColumnsAreResizedByTheUserAndSortByAClickOnTheirHeader) {
    auto* list = Control<QTreeView>("超级列表框2");
    // Interactive lets the user drag each column's border; clickable sections are what lets a
    // header click start sorting.
    for (int i = 0; i < list->model()->columnCount(); ++i)
        EXPECT_EQ(list->header()->sectionResizeMode(i), QHeaderView::Interactive) << i;
    EXPECT_TRUE(list->header()->sectionsClickable());
}

// Containers, labels, the tab control and the status bar take no focus, so Tab moves only among
// the inputs.
TEST_F(MainWindowLayoutTest, OnlyInputsTakeTheFocus) {
    for (const char* name : {"分组框1", "透明标签1", "选择夹1", "状态条1", "标签1"})
        EXPECT_EQ(Control(name)->focusPolicy(), Qt::NoFocus) << name;
    // The bar inside the tab control has its own focus policy, so it is checked separately.
    EXPECT_EQ(Control<TabControl>("选择夹1")->Bar()->focusPolicy(), Qt::NoFocus);
    for (const char* name : {"编辑框1", "编辑框4", "按钮1", "选择框1", "超级列表框1"})
        EXPECT_NE(Control(name)->focusPolicy(), Qt::NoFocus) << name;
}

TEST_F(MainWindowLayoutTest, EditBoxesTakeAnyText) {
    for (const char* name :
         {"编辑框1", "编辑框2", "编辑框3", "编辑框5", "编辑框6", "编辑框7", "编辑框8"}) {
        auto* edit = Control<QLineEdit>(name);
        EXPECT_FALSE(edit->isReadOnly()) << name;
        EXPECT_EQ(edit->echoMode(), QLineEdit::Normal) << name;
        EXPECT_EQ(edit->validator(), nullptr) << name;
        // Qt's default QLineEdit limit is 32767 characters; here the limit is raised to the
        // maximum int.
        EXPECT_EQ(edit->maxLength(), std::numeric_limits<int>::max()) << name;
    }
    EXPECT_FALSE(Control<QPlainTextEdit>("编辑框4")->isReadOnly());
    // 40000 characters exceed that default, so the full length arriving in 编辑框1 shows the limit
    // does not truncate text set from the model.
    const std::string longText(40000, 'x');
    ui_.SetEditText(ui::EditField::Keyword, longText);
    // Text set on the model reaches the widget only once events run.
    EXPECT_TRUE(test::ProcessEventsUntil(
        [&] { return Control<QLineEdit>("编辑框1")->text().size() == 40000; }));
}

// Enter in the keyword, shop, pages, shop id or product box starts a search; not while the
// button is disabled, and not in the other boxes.
TEST_F(MainWindowLayoutTest, EnterInAnInputBoxStartsASearch) {
    int searches = 0;
    WindowEvents events;
    events.searchClicked = [&searches] { ++searches; };
    window_.BindEvents(events);
    window_.ShowAndEnable();
    // Each of the five boxes raises one search, so the counter reaches 5.
    for (const char* box : {"编辑框1", "编辑框2", "编辑框3", "编辑框9", "编辑框10"})
        QTest::keyClick(Control(box), Qt::Key_Return);
    EXPECT_EQ(searches, 5);
    // Enter in a box outside those five, here the lower price bound, starts nothing.
    QTest::keyClick(Control("编辑框5"), Qt::Key_Return);
    EXPECT_EQ(searches, 5);
    // With the search button disabled, Enter in a search box is ignored too, so the count stays at
    // 5.
    Control("按钮1")->setEnabled(false);
    QTest::keyClick(Control("编辑框1"), Qt::Key_Return);
    EXPECT_EQ(searches, 5);
}

TEST_F(MainWindowLayoutTest, EscapeClosesTheWindow) {
    window_.ShowAndEnable();
    // Made active so the Escape key reaches the focused box within the window; the window is then
    // expected to be hidden.
    QApplication::setActiveWindow(&window_);
    Control("编辑框1")->setFocus();
    QTest::keyClick(Control("编辑框1"), Qt::Key_Escape);
    EXPECT_FALSE(window_.isVisible());
}

}  // namespace
}  // namespace jdrank::gui
