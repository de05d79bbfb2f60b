/*
 * Paints the program's icon fresh at 16, 32 and 48 pixels on a 48-unit grid and gathers the three
 * pixmaps into one QIcon.
 */
#include "gui/app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace jdrank::gui {

namespace {
QPixmap DrawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are in 48ths of the side: at 16 pixels, for example, the 46-unit tile
    // comes out about 15.3 pixels wide.
    p.scale(size / 48.0, size / 48.0);
    // Rounded red tile.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC8, 0x16, 0x23));
    p.drawRoundedRect(QRectF(1, 1, 46, 46), 9, 9);
    // Three rising bars.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 30, 7, 11));
    p.drawRect(QRectF(18, 22, 7, 19));
    p.drawRect(QRectF(28, 14, 7, 27));
    // Magnifying glass over the tallest bar.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xFF, 0xD5, 0x4F), 4.5, Qt::SolidLine, Qt::RoundCap));
    // The ring is centred at (31, 15) with radius 8, so it circles the top of the tallest bar,
    // which starts at y 14.
    p.drawEllipse(QPointF(31, 15), 8, 8);
    p.drawLine(QPointF(37, 21), QPointF(43, 27));
    return pixmap;
}
}  // namespace

QIcon AppIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48})
        icon.addPixmap(DrawIcon(size));
    return icon;
}

}  // namespace jdrank::gui
