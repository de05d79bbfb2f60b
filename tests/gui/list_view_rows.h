#pragma once

#include <QTreeView>
#include <string>
#include <vector>

// What a result list's view shows, row by row in the view's order (sorted as the user chose).
namespace jdrank::test {

inline int ViewRowCount(const QTreeView* view) {
    return view->model()->rowCount();
}

inline QString ViewText(const QTreeView* view, int row, int column) {
    return view->model()->index(row, column).data().toString();
}

inline std::vector<std::string> ViewRow(const QTreeView* view, int row) {
    std::vector<std::string> cells;
    for (int column = 0; column < view->model()->columnCount(); ++column)
        cells.push_back(ViewText(view, row, column).toStdString());
    return cells;
}

// Every row's cells, hidden rows included.
inline std::vector<std::vector<std::string>> ViewRows(const QTreeView* view) {
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < ViewRowCount(view); ++row)
        rows.push_back(ViewRow(view, row));
    return rows;
}

inline bool ViewRowHidden(const QTreeView* view, int row) {
    return view->isRowHidden(row, {});
}

// The row's area in the view's viewport (its first column's cell).
inline QRect ViewRowRect(const QTreeView* view, int row) {
    return view->visualRect(view->model()->index(row, 0));
}

}  // namespace jdrank::test
