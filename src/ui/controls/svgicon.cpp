/*
 * Renders an SVG resource once into a transparent pixmap and wraps it as an icon.
 */
#include "ui/controls/svgicon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QIcon svgIcon(const QString &resource, int size)
{
    QSvgRenderer renderer(resource);
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // At ratio 2 a size of 32 gets 64 x 64 real pixels, still painted in 0 to 32 coordinates.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    return QIcon(pixmap);
}
