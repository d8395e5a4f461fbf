/*
 * Paints the start-up window in code and emits loadMainWindow() on a timer tick or on Escape. The
 * shapes are placed as fractions of the window's size, so the drawing follows the screen's
 * density. The constructor only sets Timer1 up; ticks begin once start() is called on it.
 */
#include "ui/form7.h"

#include "ui/controls/fittext.h"
#include "ui/controls/twipsgeometry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

Form7::Form7(const TwipsGeometry &geometry, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form7"));
    setFixedSize(geometry.px(4515), geometry.px(2265));
    auto *version = new QLabel(QStringLiteral("1.0 Beta 1"), this);
    version->setGeometry(geometry.rect(0, 1440, 735, 255));
    growToFitText(version);
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet(QStringLiteral("color: #f6c945; background: transparent;"));

    Timer1.setInterval(1);
    Timer1.setSingleShot(false);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        emit loadMainWindow();
        Timer1.stop();
    });
}

void Form7::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        emit loadMainWindow();
    else
        QWidget::keyPressEvent(event);
}

// Paints from back to front: sky, disc, wave, then text. Brush and pen stay set between steps, so
// each step has to change what it does not want to inherit.
void Form7::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QLinearGradient sky(r.topLeft(), r.bottomRight());
    sky.setColorAt(0, QColor(0x1a, 0x2a, 0x6c));
    sky.setColorAt(1, QColor(0x2b, 0x6c, 0xb0));
    p.fillRect(r, sky);

    // A disc with its groove rings, the program's emblem.
    const QPointF centre(r.width() * 0.80, r.height() * 0.45);
    // At 301 x 151 pixels the centre lies at x 240.8 and the radius is about 54.4, so the disc
    // ends near 295, just inside the right edge.
    const double radius = r.height() * 0.36;
    QRadialGradient shine(centre, radius);
    shine.setColorAt(0, QColor(0xfa, 0xe0, 0x8a));
    shine.setColorAt(1, QColor(0xc9, 0x8a, 0x12));
    p.setBrush(shine);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, radius, radius);
    // Without this each ring would be filled with the shine and cover the ones before it.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    for (double k = 0.45; k < 0.95; k += 0.1)
        p.drawEllipse(centre, radius * k, radius * k);
    // The hub has the colour the sky starts with, so it looks like a hole in the disc; the rings'
    // thin pen still outlines it.
    p.setBrush(QColor(0x1a, 0x2a, 0x6c));
    p.drawEllipse(centre, radius * 0.12, radius * 0.12);

    // A wave across the bottom, for the sound the program plays.
    QPainterPath wave;
    wave.moveTo(0, r.height() * 0.85);
    // One wave is 2 pi x 11, about 69 pixels long, so steps of 4 pixels look smooth. It swings
    // between 80 and 90 per cent of the height.
    for (int x = 0; x <= r.width(); x += 4)
        wave.lineTo(x, r.height() * 0.85 + std::sin(x / 11.0) * r.height() * 0.05);
    p.setPen(QPen(QColor(0xf6, 0xc9, 0x45, 160), 2));
    p.drawPath(wave);

    QFont title = font();
    title.setBold(true);
    // In pixels, not points, so the text keeps its proportion to the window: a height of 151 gives
    // 36.
    title.setPixelSize(static_cast<int>(r.height() * 0.24));
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(r.width() * 0.06, r.height() * 0.12, r.width() * 0.7, r.height() * 0.3),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tarnivox"));
    QFont sub = font();
    sub.setPixelSize(static_cast<int>(r.height() * 0.09));
    p.setFont(sub);
    p.setPen(QColor(0xcf, 0xe6, 0xff));
    p.drawText(QRectF(r.width() * 0.07, r.height() * 0.42, r.width() * 0.7, r.height() * 0.15),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("98  \u00b7  multimedia browser"));
}
