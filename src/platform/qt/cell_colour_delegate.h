#pragma once

#include <QStyledItemDelegate>

#include "platform/ui/ui_model.h"
#include "search/row_colouring.h"

namespace jdrank::platform {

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

}  // namespace jdrank::platform
