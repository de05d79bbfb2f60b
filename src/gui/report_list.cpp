#include "gui/report_list.h"

#include <QHeaderView>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVariant>
#include <algorithm>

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

// Widens each column (but the last, which stretches) that is too narrow for its texts.
void WidenColumns(QTreeView* list) {
    const QHeaderView* header = list->header();
    // The tree's own hint (its widest shown text), public through the view it is.
    const QAbstractItemView* view = list;
    int last = header->count() - 1;
    while (last >= 0 && header->isSectionHidden(last))
        --last;
    for (int column = 0; column < last; ++column) {
        if (header->isSectionHidden(column))
            continue;
        const int needed = std::min(kMostFittedWidth, std::max(view->sizeHintForColumn(column),
                                                               header->sectionSizeHint(column)));
        if (needed > list->columnWidth(column))
            list->setColumnWidth(column, needed);
    }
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

void FitColumnsToText(QTreeView* list) {
    list->header()->setStretchLastSection(true);
    // Many rows may come at once: the widths are fitted once they have, not row by row.
    auto* fit = new QTimer(list);
    fit->setSingleShot(true);
    fit->setInterval(50);
    QObject::connect(fit, &QTimer::timeout, list, [list] { WidenColumns(list); });
    const auto later = [fit] {
        if (!fit->isActive())
            fit->start();
    };
    QAbstractItemModel* model = list->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, fit, later);
    QObject::connect(model, &QAbstractItemModel::dataChanged, fit, later);
    QObject::connect(model, &QAbstractItemModel::modelReset, fit, later);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, fit, later);
    WidenColumns(list);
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
