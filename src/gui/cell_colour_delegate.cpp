/*
 * Turns the colour table's 0x00BBGGRR values into QColors and, for each cell, looks up the model
 * row and asks RowColouring for that cell's text and background colours.
 */
#include "gui/cell_colour_delegate.h"

namespace jdrank::gui {

// Red sits in the low byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
QColor ToQColor(ui::Colour colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

CellColourDelegate::CellColourDelegate(const RowColouring& colours, const ui::ListModel& list,
                                       ModelRow modelRow, QObject* parent)
    : QStyledItemDelegate(parent), colours_(colours), list_(list), modelRow_(std::move(modelRow)) {}

void CellColourDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const int row = modelRow_(index);
    // A negative model row keeps the default look.
    if (row < 0)
        return;
    const auto paint = colours_.PaintFor(list_, row, index.column());
    // No paint for this cell also keeps the default look.
    if (!paint)
        return;
    option->palette.setColor(QPalette::Text, ToQColor(paint->text));
    option->backgroundBrush = QBrush(ToQColor(paint->back));
}

}  // namespace jdrank::gui
