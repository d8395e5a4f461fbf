#include "platform/media/videowindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {
constexpr QSize kBeforeKnown{320, 240};
}

VideoWindow::VideoWindow(const QString &title)
{
    setWindowTitle(title);
    resize(kBeforeKnown);
}

void VideoWindow::present()
{
    if (QWindow *owner = owner_ ? owner_() : nullptr) {
        create();
        windowHandle()->setTransientParent(owner);  // window managers stack it above its owner
    }
    show();
    raise();  // not activated: the keyboard stays where the user works
}

void VideoWindow::fitTo(QSize videoSize)
{
    if (videoSize.isEmpty())
        return;
    QScreen *screen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The frame takes some room too; before the window is shown its size is unknown.
    const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize(16, 40);
    const QSize fits = videoSize.scaled(room.size() - frame, Qt::KeepAspectRatio);
    resize(videoSize.width() <= fits.width() && videoSize.height() <= fits.height() ? videoSize : fits);
}

void VideoWindow::withdraw()
{
    withdrawing_ = true;
    close();
    withdrawing_ = false;
}

void VideoWindow::closeEvent(QCloseEvent *event)
{
    QVideoWidget::closeEvent(event);
    if (!withdrawing_)
        emit closedByUser();
}
