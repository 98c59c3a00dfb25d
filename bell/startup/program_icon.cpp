/*
 * Draws the bell as vectors on a 64 by 64 grid and scales that grid to the requested size, so one
 * set of coordinates serves all the icon's pixmaps.
 */
#include "bell/startup/program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tanvolet {

QImage programIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 16 the factor is 0.25, which makes the 3-unit outline 0.75 pixel wide.
    painter.scale(size / 64.0, size / 64.0);
    QPainterPath bell;
    bell.moveTo(32, 6);
    bell.cubicTo(18, 6, 16, 22, 15, 34);
    bell.cubicTo(14, 44, 8, 46, 8, 50);
    bell.lineTo(56, 50);
    bell.cubicTo(56, 46, 50, 44, 49, 34);
    bell.cubicTo(48, 22, 46, 6, 32, 6);
    painter.setPen(QPen(QColor(0x80, 0x40, 0x00), 3));
    painter.setBrush(QColor(0xF0, 0xB0, 0x20));
    painter.drawPath(bell);
    painter.setBrush(QColor(0x80, 0x40, 0x00));
    // The clapper spans y 49 to 61 and so overlaps the rim at 50.
    painter.drawEllipse(QPointF(32, 55), 6, 6);
    painter.end();
    return image;
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : { 16, 22, 32, 48, 64 })
        icon.addPixmap(QPixmap::fromImage(programIconImage(size)));
    return icon;
}

} // namespace tanvolet
