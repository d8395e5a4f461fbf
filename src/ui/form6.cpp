/*
 * Covers the primary screen in black and shows one picture on it, stretched or at its natural
 * size. A click or Escape only emits closeRequested(); closing is left to the owner.
 */
#include "ui/form6.h"

#include "core/mainwindowstate.h"
#include "ui/controls/pictureview.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

Form6::Form6(const PictureLoader &loader, double twipsPerPixel, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Tarnivox Full Screen"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setCursor(Qt::PointingHandCursor);
    full = new PictureView(loader, twipsPerPixel, this);
    connect(full, &PictureView::clicked, this, &Form6::closeRequested);
    // The natural size is known once the picture has come.
    connect(full, &PictureView::loaded, this, [this] {
        // The picture's size is in real pixels while resize() takes logical ones: 1920 wide at a
        // ratio of 2 becomes 960. A stretched view already fills the screen and keeps its size.
        if (!stretch_)
            full->resize(full->pictureSize() / full->devicePixelRatioF());
    });
}

void Form6::show(const FullScreenState &state)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    setGeometry(screen);
    // Stored before the picture is asked for, because the handler of loaded reads it.
    stretch_ = state.stretch;
    if (state.stretch)
        full->setGeometry(0, 0, screen.width(), screen.height());
    if (!state.path.isEmpty())
        full->showPicture(state.path, state.stretch ? screen.size() : QSize());
    QWidget::show();
    raise();
    activateWindow();
}

void Form6::mouseReleaseEvent(QMouseEvent *event)
{
    // Reached by clicks on the black around the picture; the picture reports its own through
    // clicked().
    if (event->button() == Qt::LeftButton)
        emit closeRequested();
}

void Form6::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        emit closeRequested();
    else
        QWidget::keyPressEvent(event);
}
