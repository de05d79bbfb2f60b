#include "gui/report_list.h"

#include <QHeaderView>
#include <QTreeView>
#include <QTreeWidget>
#include <QVariant>

namespace jdrank::gui {

namespace {

// The list's sort, as the user chose it: the column + 1 (0: none) and the order.
constexpr char kSortColumn[] = "jdrankSortColumn";
constexpr char kSortOrder[] = "jdrankSortOrder";

// 0: a number, 1: other text, 2: blank; `number` set for a number.
int Kind(const QString& text, double& number) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 2;
    bool ok = false;
    number = trimmed.toDouble(&ok);
    return ok ? 0 : 1;
}

void Sort(QTreeView* list, int column, Qt::SortOrder order) {
    if (auto* items = qobject_cast<QTreeWidget*>(list))
        items->sortItems(column, order);
    else if (list->model())
        list->model()->sort(column, order);
}

}  // namespace

void MakeReportList(QTreeView* list) {
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);  // shown from the first click on
    // The order is kept here: the header turns its own indicator round on a click once it shows.
    QObject::connect(header, &QHeaderView::sectionClicked, list, [list, header](int column) {
        const bool again = list->property(kSortColumn).toInt() == column + 1;
        const Qt::SortOrder order =
            again && list->property(kSortOrder).toInt() == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                              : Qt::AscendingOrder;
        list->setProperty(kSortColumn, column + 1);
        list->setProperty(kSortOrder, static_cast<int>(order));
        header->setSortIndicatorShown(true);
        header->setSortIndicator(column, order);
        Sort(list, column, order);
    });
}

void SortAgain(QTreeView* list) {
    const int column = list->property(kSortColumn).toInt() - 1;
    if (column >= 0)
        Sort(list, column, static_cast<Qt::SortOrder>(list->property(kSortOrder).toInt()));
}

ReportSortProxy::ReportSortProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    // Sorted only when asked, never on a change of the rows.
    setDynamicSortFilter(false);
}

bool ReportSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    return CellLess(left.data().toString(), right.data().toString());
}

bool CellLess(const QString& a, const QString& b) {
    double x = 0, y = 0;
    const int kindA = Kind(a, x);
    const int kindB = Kind(b, y);
    if (kindA != kindB)
        return kindA < kindB;
    if (kindA == 0)
        return x < y;
    return QString::localeAwareCompare(a, b) < 0;
}

bool ReportItem::operator<(const QTreeWidgetItem& other) const {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return CellLess(text(column), other.text(column));
}

}  // namespace jdrank::gui
