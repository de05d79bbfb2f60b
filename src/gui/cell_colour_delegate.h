#pragma once

#include <QStyledItemDelegate>

#include "shell/row_colouring.h"
#include "shell/ui_model.h"

namespace jdrank::gui {

// 0x00BBGGRR as a QColor.
QColor ToQColor(ui::Colour colour);

// Draws a list's cells in the colours the colour table gives them; cells of a list without
// records draw normally.
class CellColourDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    CellColourDelegate(const RowColouring& colours, const ui::ListModel& list, QObject* parent);

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

  private:
    const RowColouring& colours_;
    const ui::ListModel& list_;
};

}  // namespace jdrank::gui
