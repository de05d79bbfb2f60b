/*
 * Checks, from grabs of the item list, that cell colours set through RowColouring are painted and
 * can be reset. The fixture shows the window over three empty rows and waits until the view shows
 * all three. CellArea gives a cell's rectangle inside the grab, shrunk away from its edges. Grab
 * lets pending events run before taking the image, so that recent colour changes are painted.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTreeView>

#include "gui/main_window.h"
#include "gui/qt_test_app.h"
#include "list_view_rows.h"

namespace jdrank::gui {
namespace {

class CellColourTest : public test::QtTest {
  protected:
    CellColourTest() {
        window_.ShowAndEnable();
        for (int r = 0; r < 3; ++r)
            items_.AppendRow({});
        test::ProcessEventsUntil([&] { return test::ViewRowCount(list_) == 3; });
    }
    // The middle of a cell's area in a grab of the list.
    QRect CellArea(int row, int column) const {
        const QRect rowRect = test::ViewRowRect(list_, row);
        const int x = list_->header()->sectionViewportPosition(column);
        const QRect cell(x, rowRect.top(), list_->header()->sectionSize(column), rowRect.height());
        // Shrinking by 4 and 3 pixels keeps grid lines and borders out of the sample. The
        // viewport's offset maps view coordinates into the grab of the whole widget.
        return cell.adjusted(4, 3, -4, -3).translated(list_->viewport()->pos());
    }
    QImage Grab() {
        QCoreApplication::processEvents();
        return list_->grab().toImage();
    }

    ui::UiModel ui_;
    RowColouring colours_;
    MainWindow window_{ui_, colours_};
    ui::ItemListModel& items_ = ui_.ItemList();
    QTreeView* list_ = window_.List(ui::ListId::Items);
};

TEST_F(CellColourTest, ColouredCellsAreDrawnInTheirColoursAndTheRestOnTheListBackground) {
    auto image = Grab();
    const QColor white(255, 255, 255);
    const QColor red(255, 0, 0);
    EXPECT_GT(test::ShareOfColour(image, CellArea(1, 1), white), 0.9);

    // 0x0000FF is passed as the back colour and must draw as pure red, as the checks below expect.
    for (const int column : {5, 4, 3, 2, 1})
        colours_.SetCellColour(items_, 1, column, 0x000000, 0x0000FF);  // black on red
    image = Grab();
    // Only row 1 changes: row 0 stays white in every column, and so does column 0 of row 1.
    for (const int column : {1, 2, 4, 5}) {  // column 3 is hidden
        EXPECT_GT(test::ShareOfColour(image, CellArea(1, column), red), 0.9) << column;
        EXPECT_GT(test::ShareOfColour(image, CellArea(0, column), white), 0.9) << column;
    }
    EXPECT_GT(test::ShareOfColour(image, CellArea(1, 0), white), 0.9);

    // Giving a cell the list's own text and back colours returns it to the background, while its
    // neighbour stays red.
    colours_.SetCellColour(items_, 1, 2, items_.TextColour(), items_.BackColour());
    image = Grab();
    EXPECT_GT(test::ShareOfColour(image, CellArea(1, 2), white), 0.9);
    EXPECT_GT(test::ShareOfColour(image, CellArea(1, 1), red), 0.9);
}

}  // namespace
}  // namespace jdrank::gui
