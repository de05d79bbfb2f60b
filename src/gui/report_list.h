#pragma once

#include <QSortFilterProxyModel>
#include <QTreeWidgetItem>

class QTreeView;

namespace jdrank::gui {

// Makes `list` a report-style list as every list of the window is: flat rows selected whole, one
// at a time, not editable, with columns the user may widen or narrow. A click on a column header
// sorts the rows by that column (again: the other way round); until then they stay in the order
// they were added.
void MakeReportList(QTreeView* list);

// Makes the list's columns fit their texts: whenever rows come or change, a column too narrow
// for its header or for a text in the shown rows widens to fit it (at most kMostFittedWidth; it
// never narrows by itself, so a width the user chose stays unless a text needs more), and the
// last column takes the width left over. Hidden columns stay hidden.
inline constexpr int kMostFittedWidth = 360;
void FitColumnsToText(QTreeView* list);

// Sorts the list again by the column its header shows sorted, after rows were added or changed;
// nothing when the user has not sorted it.
void SortAgain(QTreeView* list);

// The order of two cells: numbers (a price, a rank) by their value and before other texts, which
// follow in the locale's order; blank cells last.
bool CellLess(const QString& a, const QString& b);

// The rows of a table model in the order the user chose by a header, sorted by CellLess. Rows
// added or changed later stay where they are until the list is sorted again, as in a list of
// items (QTreeWidget), and the rows keep the table's order until the user sorts.
class ReportSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    explicit ReportSortProxy(QObject* parent);

  protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

// A row of a report list of items: it sorts by CellLess.
class ReportItem : public QTreeWidgetItem {
  public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override;
};

}  // namespace jdrank::gui
