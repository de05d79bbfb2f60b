/*
 * Presents a list of typed rows as a Qt table. The base model holds the column titles taken from
 * the layout's columns and answers the header and column-count queries. RowTableModel<Row> owns
 * the rows and turns each cell into text through the cell-text function it was given. Apply takes
 * the list's changes in the order they arrive and wraps each change to rows_ in Qt's begin/end or
 * dataChanged notices, so the attached view never reads a row it was not told of.
 */
#include "gui/result_table_model.h"

#include <variant>

namespace jdrank::gui {

ResultTableModel::ResultTableModel(std::span<const ListColumn> columns, QObject* parent)
    : QAbstractTableModel(parent) {
    for (const ListColumn& column : columns)
        titles_ << QString::fromUtf8(column.title.data(),
                                     static_cast<qsizetype>(column.title.size()));
}

int ResultTableModel::columnCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent (a cell) gets zero columns, as Qt's flat models
    // require.
    return parent.isValid() ? 0 : static_cast<int>(titles_.size());
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display-role titles exist; vertical headers, other roles and out-of-range
    // sections give an empty QVariant.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= titles_.size())
        return {};
    return titles_[section];
}

template <class Row>
int RowTableModel<Row>::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

template <class Row>
QVariant RowTableModel<Row>::data(const QModelIndex& index, int role) const {
    // The row is checked against rowCount before rows_ is indexed; the column is handed to
    // cellText_ as it comes.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return QString::fromStdString(
        cellText_(rows_[static_cast<std::size_t>(index.row())], index.column()));
}

template <class Row>
void RowTableModel<Row>::Reset(std::vector<Row> rows) {
    // The swap sits between the reset notices, so attached views drop their cached rows and
    // indexes before rows_ changes.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

template <class Row>
void RowTableModel<Row>::Apply(const ui::Change& change) {
    using Kind = ui::Change::Kind;
    // When the change's variant holds another alternative, row is null, and appended or changed
    // rows are skipped; ListCleared needs no row.
    const Row* row = std::get_if<Row>(&change.row);
    switch (change.kind) {
        case Kind::ListCleared:
            Reset({});
            break;
        case Kind::RowAppended:
            if (row) {
                // The new row's index is the old count: with 3 rows it is announced as rows 3..3
                // and pushed at position 3.
                const int index = rowCount();
                beginInsertRows({}, index, index);
                rows_.push_back(*row);
                endInsertRows();
            }
            break;
        case Kind::RowChanged:
            // An index outside 0..rowCount()-1 is ignored rather than growing the list.
            if (row && change.index >= 0 && change.index < rowCount()) {
                rows_[static_cast<std::size_t>(change.index)] = *row;
                // The whole row is marked changed, column 0 to the last, for the display role
                // only.
                emit dataChanged(index(change.index, 0), index(change.index, columnCount() - 1),
                                 {Qt::DisplayRole});
            }
            break;
        default:
            break;
    }
}

// The template's members are defined only in this file, so these explicit instantiations are the
// row types other files can use.
template class RowTableModel<ItemRow>;
template class RowTableModel<HitRow>;

}  // namespace jdrank::gui
