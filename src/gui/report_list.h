#pragma once

#include <QTreeWidgetItem>

class QTreeWidget;

namespace jdrank::gui {

// Makes `list` a report-style list as every list of the window is: flat rows selected whole, one
// at a time, not editable, with columns the user may widen or narrow. A click on a column header
// sorts the rows by that column (again: the other way round); until then they stay in the order
// they were added.
void MakeReportList(QTreeWidget* list);

// Sorts the list again by the column its header shows sorted, after rows were added or changed;
// nothing when the user has not sorted it.
void SortAgain(QTreeWidget* list);

// The order of two cells: numbers (a price, a rank) by their value and before other texts, which
// follow in the locale's order; blank cells last.
bool CellLess(const QString& a, const QString& b);

// A row of a report list: it sorts by CellLess.
class ReportItem : public QTreeWidgetItem {
  public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override;
};

}  // namespace jdrank::gui
