/*
 * Paints the tagged and untagged marks in code instead of loading picture files. Both icons are
 * built at the first call, each with pixmaps of 16, 24 and 32 pixels, and later calls share them.
 * As pixmaps need the GUI application object, that first call must come after it exists.
 */
#include "selection/check_marks.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace sendix::selection {

namespace {

QPixmap draw_mark(bool checked, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes are laid out on a grid of 16 units: at size 24 a unit is 1.5 pixels, so the box
    // starts at 3 and is 18 wide.
    const qreal unit = size / 16.0;
    const QRectF box(2 * unit, 2 * unit, 12 * unit, 12 * unit);
    painter.setPen(QPen(checked ? QColor(0x2e, 0x7d, 0x32) : QColor(0x80, 0x80, 0x80), unit));
    painter.setBrush(checked ? QColor(0xe8, 0xf5, 0xe9) : QColor(Qt::white));
    painter.drawRoundedRect(box, 2 * unit, 2 * unit);
    if (checked) {
        QPainterPath tick;
        tick.moveTo(4.5 * unit, 8.2 * unit);
        tick.lineTo(7 * unit, 10.8 * unit);
        tick.lineTo(11.6 * unit, 5 * unit);
        painter.setPen(QPen(QColor(0x2e, 0x7d, 0x32), 2 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Without this the open tick path would be filled with the box's brush as well.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }
    return pixmap;
}

}  // namespace

QIcon check_mark_icon(bool checked)
{
    static const QIcon tagged = [] {
        QIcon icon;
        for (int size : {16, 24, 32})
            icon.addPixmap(draw_mark(true, size));
        return icon;
    }();
    static const QIcon untagged = [] {
        QIcon icon;
        for (int size : {16, 24, 32})
            icon.addPixmap(draw_mark(false, size));
        return icon;
    }();
    return checked ? tagged : untagged;
}

}  // namespace sendix::selection
