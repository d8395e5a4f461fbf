/*
 * Paints one of three gradients over the whole widget, chosen by the style fixed at construction.
 * Everything is worked out from the current rectangle at each paint, so a resize needs no other
 * handling. The strip alone also carries a text.
 */
#include "ui/controls/backdrop.h"

#include <QLinearGradient>
#include <QPainter>

Backdrop::Backdrop(Style style, QWidget *parent) : QWidget(parent), style_(style)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Backdrop::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF r = rect();
    switch (style_) {
    case Style::Strip: {
        // The gradient runs between the two points given: left to right here, corner to corner for
        // the panel, top to bottom for the page.
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, QColor(0x1a, 0x2a, 0x6c));
        g.setColorAt(1, QColor(0x2b, 0x6c, 0xb0));
        p.fillRect(r, g);
        p.setPen(QColor(255, 255, 255, 200));
        QFont f = font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.2);
        p.setFont(f);
        // Moving comes before turning, so the shift is measured along the widget's own axes; after
        // the clockwise quarter turn the text runs downwards.
        p.translate(r.width() / 2 + 5, 12);
        p.rotate(90);
        p.drawText(QPointF(0, 0), QStringLiteral("T A R N I V O X   9 8"));
        break;
    }
    case Style::Panel: {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(0xd8, 0xdd, 0xe8));
        g.setColorAt(1, QColor(0xb4, 0xbd, 0xd0));
        p.fillRect(r, g);
        break;
    }
    case Style::Page: {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(0xf4, 0xf6, 0xfa));
        g.setColorAt(1, QColor(0xdc, 0xe3, 0xef));
        p.fillRect(r, g);
        break;
    }
    }
}
