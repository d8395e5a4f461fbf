#include "platform/media/videowindow.h"

#include "platform/media/videopicture.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace {
constexpr QSize kBeforeKnown{320, 240};

// The thread the video sinks live on: made at the first video, ended when
// the application ends.
QThread *sinkThread()
{
    static QThread *const thread = [] {
        auto *t = new QThread;
        t->setObjectName(QStringLiteral("tarnivox-videosink"));
        t->start();
        qAddPostRoutine([] {
            sinkThread()->quit();
            sinkThread()->wait();
        });
        return t;
    }();
    return thread;
}
}  // namespace

VideoWindow::VideoWindow(const QString &title)
    // A dialog's type, so that the window system records its owner
    // (WM_TRANSIENT_FOR) and keeps it above the owner, with a title bar,
    // a minimize and a close button.
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                           | Qt::WindowCloseButtonHint)
{
    setWindowTitle(title);
    // Never given the keyboard, shown or clicked: keys stay with the main
    // window, where they stop the video. Clicked, it took the keyboard, and
    // without a window manager no key reached the program again.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    resize(kBeforeKnown);
    // Every pixel is painted: the picture and black around it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    sink_ = new QVideoSink;
    sink_->moveToThread(sinkThread());
    // The frames come from the sinks' thread: queued.
    connect(sink_, &QVideoSink::videoFrameChanged, this, &VideoWindow::frameArrived, Qt::QueuedConnection);
}

// The player has let go of the sink before its window goes (the backend
// detaches it first); the sink goes on its own thread.
VideoWindow::~VideoWindow() { sink_->deleteLater(); }

void VideoWindow::frameArrived(const QVideoFrame &frame)
{
    if (!frame.isValid() || held_)
        return;  // a player letting go of its file, or loading it again: the last picture stays
    frame_ = frame;
    pictureStale_ = true;
    update(pictureRect());
}

QRect VideoWindow::pictureRect() const
{
    if (!frame_.isValid() || frame_.size().isEmpty())
        return {};
    const QSize size = frame_.size().scaled(this->size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void VideoWindow::paintEvent(QPaintEvent *event)
{
    const QRect at = pictureRect();
    QPainter painter(this);
    // Straight into the window's own pixels where they are a plain picture
    // (no OpenGL, no scaling of the device): the frame is converted where it
    // shows, with no picture in between to copy again.
    QPaintDevice *device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const QTransform toDevice = painter.deviceTransform();
    const bool drawn = !at.isEmpty() && frame_.isValid() && device && device->devType() == QInternal::Image
                       && toDevice.type() <= QTransform::TxTranslate && devicePixelRatio() == 1.0
                       && drawVideoFrame(frame_, *static_cast<QImage *>(device), at.translated(toDevice.map(QPoint())),
                                         scratch_);
    if (drawn) {
        picture_ = QImage();  // the frame itself is kept for painting again
        pictureStale_ = false;
    } else if (!at.isEmpty() && (pictureStale_ || picture_.size() != at.size())) {
        // Converted only when painted: frames that come faster than the window
        // paints are passed over, and a frame is converted at the size it shows.
        videoPicture(frame_, at.size(), picture_, scratch_);  // into the same pixels, frame after frame
        pictureStale_ = false;
    }
    if (!drawn && (picture_.isNull() || picture_.size() != at.size())) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    if (!drawn)
        painter.drawImage(at.topLeft(), picture_);
    const QRegion around = QRegion(event->rect()) - at;
    for (const QRect &r : around)
        painter.fillRect(r, Qt::black);
}

void VideoWindow::present()
{
    QWindow *owner = owner_ ? owner_() : nullptr;
    if (owner) {
        create();
        windowHandle()->setTransientParent(owner);  // window managers stack it above its owner
        followOwner(owner);
    }
    if (!isVisible())
        placeOver(owner);
    hiddenWithOwner_ = false;
    show();
    raise();  // not activated: the keyboard stays where the user works
}

void VideoWindow::followOwner(QWindow *owner)
{
    if (owner == followed_)
        return;
    if (followed_)
        disconnect(followed_, nullptr, this, nullptr);
    followed_ = owner;
    connect(owner, &QObject::destroyed, this, [this] { followed_ = nullptr; });
    connect(owner, &QWindow::visibleChanged, this, [this](bool shown) {
        if (!shown && isVisible()) {
            hiddenWithOwner_ = true;
            hide();
            return;
        }
        // Shown again once the owner has come forward: shown with it, a
        // window manager stacked the owner it brought forward above it, and
        // without one nothing keeps it above.
        if (shown)
            QMetaObject::invokeMethod(this, [this] {
                if (std::exchange(hiddenWithOwner_, false))
                    show();
                if (isVisible())
                    raise();
            }, Qt::QueuedConnection);
    });
}

QMargins VideoWindow::frameMargins(const QWindow *owner) const
{
    if (isVisible() && windowHandle())
        return windowHandle()->frameMargins();
    // Not shown yet, its frame is unknown: the owner's is the same window
    // manager's frame.
    return owner && owner->isVisible() ? owner->frameMargins() : QMargins(8, 32, 8, 8);
}

void VideoWindow::placeOver(const QWindow *owner)
{
    QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect over = owner && owner->isVisible() ? owner->frameGeometry() : room;
    const QMargins margins = frameMargins(owner);
    const QSize frame = size().grownBy(margins);
    QRect place(QPoint(over.center().x() - frame.width() / 2, over.center().y() - frame.height() / 2), frame);
    // Within the screen, its top left corner first: the title bar stays in reach.
    place.moveRight(std::min(place.right(), room.right()));
    place.moveBottom(std::min(place.bottom(), room.bottom()));
    place.moveLeft(std::max(place.left(), room.left()));
    place.moveTop(std::max(place.top(), room.top()));
    // Placed by its inner area: before the window first shows, a place
    // given for its frame would be taken as its inner area's.
    setGeometry(QRect(place.topLeft() + QPoint(margins.left(), margins.top()), size()));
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
    const QSize size = videoSize.width() <= fits.width() && videoSize.height() <= fits.height() ? videoSize : fits;
    if (size == this->size())
        return;
    resize(size);
    // A size learnt after the window showed: centred over its owner again.
    if (isVisible())
        placeOver(owner_ ? owner_() : nullptr);
}

void VideoWindow::withdraw()
{
    hiddenWithOwner_ = false;
    withdrawing_ = true;
    close();
    withdrawing_ = false;
}

void VideoWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!withdrawing_)
        emit closedByUser();
}
