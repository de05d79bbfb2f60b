#include "gui/cell_colour_delegate.h"

namespace jdrank::gui {

QColor ToQColor(ui::Colour colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

CellColourDelegate::CellColourDelegate(const RowColouring& colours, const ui::ListModel& list,
                                       QObject* parent)
    : QStyledItemDelegate(parent), colours_(colours), list_(list) {}

void CellColourDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto paint = colours_.PaintFor(list_, index.row(), index.column());
    if (!paint)
        return;
    option->palette.setColor(QPalette::Text, ToQColor(paint->text));
    option->backgroundBrush = QBrush(ToQColor(paint->back));
}

}  // namespace jdrank::gui
