#pragma once

#include <QStyledItemDelegate>
#include <functional>

#include "shell/row_colouring.h"
#include "shell/ui_model.h"

namespace jdrank::gui {

// 0x00BBGGRR as a QColor.
QColor ToQColor(ui::Colour colour);

// Draws a list's cells in the colours the colour table gives them; cells of a list without
// records draw normally. `modelRow` tells which model row a shown row is (the list may be
// sorted otherwise).
class CellColourDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using ModelRow = std::function<int(const QModelIndex& index)>;
    CellColourDelegate(const RowColouring& colours, const ui::ListModel& list, ModelRow modelRow,
                       QObject* parent);

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

  private:
    const RowColouring& colours_;
    const ui::ListModel& list_;
    ModelRow modelRow_;
};

}  // namespace jdrank::gui
