/*
 * Shows one picture over the whole primary screen, taking its pixels from a view that already has
 * them decoded where it can, and loading the file otherwise. Clicks and Escape only emit
 * closeRequested(), so the owner decides when the window closes.
 */
#include "ui/fullscreenwindow.h"

#include "core/viewerstate.h"
#include "ui/controls/pictureview.h"

#include <QGuiApplication>
#include <algorithm>
#include <QKeyEvent>
#include <QScreen>

FullScreenWindow::FullScreenWindow(const PictureQueues &pictures, double twipsPerPixel, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Tarnivox Full Screen"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setCursor(Qt::PointingHandCursor);
    full = new PictureView(pictures, twipsPerPixel, this);
    full->setAccessibleName(QStringLiteral("Picture"));
    connect(full, &PictureView::clicked, this, &FullScreenWindow::closeRequested);
    // The natural size is known once the picture has come.
    connect(full, &PictureView::loaded, this, [this] {
        // Divides real pixels by the screen's ratio to get the logical size resize() expects: 3000
        // wide at a ratio of 1.5 becomes 2000.
        if (!stretch_)
            full->resize(full->naturalSize() / full->devicePixelRatioF());
    });
}

void FullScreenWindow::show(const FullScreenState &state, const QList<const PictureView *> &decoded)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    setGeometry(screen);
    // Must be set before the picture is shown, since the handler of loaded chooses by it.
    stretch_ = state.stretch;
    if (state.stretch)
        full->setGeometry(0, 0, screen.width(), screen.height());
    const QSize target = state.stretch ? screen.size() : QSize();
    // A panel that shows this picture decoded large enough lends its pixels.
    const bool lent = std::any_of(decoded.begin(), decoded.end(), [&](const PictureView *view) {
        // The test does the work as well: a view that can lend has its picture shown at once, and
        // the search stops there. Null views are passed over, and an empty path borrows nothing.
        return !state.path.isEmpty() && view && full->showPictureOf(*view, state.path, target);
    });
    // Also the way taken when no views were given, as the search over an empty list finds none.
    if (!state.path.isEmpty() && !lent)
        full->showPicture(state.path, target);
    QWidget::show();
    raise();
    activateWindow();
}

void FullScreenWindow::mouseReleaseEvent(QMouseEvent *event)
{
    // Only the left button counts; releases of other buttons are ignored.
    if (event->button() == Qt::LeftButton)
        emit closeRequested();
}

void FullScreenWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        emit closeRequested();
    else
        QWidget::keyPressEvent(event);
}
