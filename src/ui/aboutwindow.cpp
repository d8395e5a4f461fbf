/*
 * Paints a gradient with two blocks of text and turns a double click, four keys and an outside
 * close into one signal, doubleClicked(). The mouse and key handlers only emit it and leave the
 * window open; what happens next is up to the signal's receiver.
 */
#include "ui/aboutwindow.h"

#include "ui/controls/backdrop.h"
#include "ui/controls/twipsgeometry.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

AboutWindow::AboutWindow(const TwipsGeometry &g, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Form14"));
    setFixedSize(g.px(kWidthTwips), g.px(kHeightTwips));
    auto *strip = new Backdrop(Backdrop::Style::Strip, this);
    strip->setObjectName(QStringLiteral("Image9"));
    // The strip is taller than the window (6000 twips against 3555), so the window's lower edge
    // clips it and it always reaches the bottom.
    strip->setGeometry(g.rect(0, 0, 450, 6000));
    // A double click anywhere, the strip included, closes the window.
    strip->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AboutWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF r = rect();
    QLinearGradient sky(r.topLeft(), r.bottomRight());
    sky.setColorAt(0, QColor(0x1a, 0x2a, 0x6c));
    sky.setColorAt(1, QColor(0x2b, 0x6c, 0xb0));
    p.fillRect(r, sky);
    // The strip is a child and paints over this text: the left margin, 15% of 4725 or about 709
    // twips, must stay beyond the strip's 450.
    const QRectF text = r.adjusted(r.width() * 0.15, r.height() * 0.1, -r.width() * 0.05, -r.height() * 0.1);
    QFont title = font();
    title.setBold(true);
    // Font sizes follow the window's height: at 237 pixels the title gets 37, the fraction cut
    // off.
    title.setPixelSize(static_cast<int>(r.height() * 0.16));
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(text, Qt::AlignTop | Qt::AlignLeft, QStringLiteral("Tarnivox 98"));
    QFont line = font();
    line.setPixelSize(static_cast<int>(r.height() * 0.065));
    p.setFont(line);
    p.setPen(QColor(0xf6, 0xc9, 0x45));
    // Shares the title's rectangle but grows upward from its bottom, so further lines here move
    // towards the title.
    p.drawText(text, Qt::AlignBottom | Qt::AlignLeft,
               QStringLiteral("Version 1.0 Beta 1\nKelvane Software\n\nDouble-click to return."));
}

void AboutWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit doubleClicked();
    event->accept();
}

void AboutWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit doubleClicked();
        event->accept();
        break;
    // The base class ignores keys it has no use for, which lets them go on to the parent widget.
    default: QWidget::keyPressEvent(event);
    }
}

void AboutWindow::closeEvent(QCloseEvent *event)
{
    // Only a close from outside (the window manager) stands for a double
    // click; the program's own unloading of the window must not bring the
    // main window back.
    if (event->spontaneous())
        emit doubleClicked();
    QWidget::closeEvent(event);
}
