#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <span>
#include <string>
#include <vector>

#include "search/search_rows.h"
#include "shell/main_window_layout.h"
#include "shell/ui_model.h"

namespace jdrank::gui {

// A result list of the window model as a Qt table, for the window's list view. It keeps its own
// copy of the list's typed rows, changed only by the model's changes as they reach the
// interface thread (so its rows are those the view has been told of), and formats each cell
// from its row with the list's cell texts.
class ResultTableModel : public QAbstractTableModel {
  public:
    ResultTableModel(std::span<const ListColumn> columns, QObject* parent);

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Shows a change of the list's rows (cleared, appended, changed); other changes are the
    // view's and are ignored here.
    virtual void Apply(const ui::Change& change) = 0;

  private:
    QStringList titles_;
};

template <class Row>
class RowTableModel final : public ResultTableModel {
  public:
    // The text a cell shows: ItemCell or HitCell.
    using CellText = std::string (*)(const Row& row, int column);

    RowTableModel(std::span<const ListColumn> columns, CellText cellText, QObject* parent)
        : ResultTableModel(columns, parent), cellText_(cellText) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Shows `rows` in place of whatever it showed.
    void Reset(std::vector<Row> rows);
    void Apply(const ui::Change& change) override;

  private:
    CellText cellText_;
    std::vector<Row> rows_;
};

using ItemTableModel = RowTableModel<ItemRow>;
using HitTableModel = RowTableModel<HitRow>;

}  // namespace jdrank::gui
