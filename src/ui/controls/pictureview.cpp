#include "ui/controls/pictureview.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>

namespace {
// Browsers' rule for GIFs that ask for no delay at all.
int frameDelay(int ms) { return ms <= 10 ? 100 : ms; }
}  // namespace

PictureView::PictureView(const PictureQueues &queues, double twipsPerPixel, QWidget *parent)
    : QWidget(parent),
      queue_(queues.make([this](const PictureRequest &request, const Picture &picture) { take(request, picture); })),
      twipsPerPixel_(twipsPerPixel)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    connect(&animation_, &QTimer::timeout, this, &PictureView::frameDue);
    animation_.setSingleShot(true);
}

PictureView::~PictureView() { stopAnimation(); }

void PictureView::showPicture(const QString &path, const QSize &targetPixels, Read read)
{
    if (read == Read::IfNew && path == requestedPath_ && targetPixels == requestedTarget_)
        return;
    requestedPath_ = path;
    requestedTarget_ = targetPixels;
    const qreal ratio = devicePixelRatioF();
    // Decode for the device's pixels, so a stretched picture stays sharp on a dense screen.
    const QSize target = targetPixels.isEmpty() ? QSize() : targetPixels * ratio;
    // Nothing changes on screen until the picture arrives.
    queue_->request({path, target, twipsPerPixel_ / ratio});
}

bool PictureView::showPictureOf(const PictureView &other, const QString &path, const QSize &targetPixels)
{
    if (other.frame_.isNull() || other.stream_ || other.standIn_ || other.shownPath_ != path)
        return false;
    // Decoded at the natural size (as far as the memory budget allowed), or
    // at least as large as this request wants.
    const QSize want = targetPixels * devicePixelRatioF();
    const bool serves = other.shownTarget_.isEmpty()
                        || (!want.isEmpty() && other.frame_.width() >= want.width()
                            && other.frame_.height() >= want.height());
    if (!serves)
        return false;
    queue_->cancel();
    stopAnimation();
    requestedPath_ = shownPath_ = path;
    requestedTarget_ = targetPixels;
    shownTarget_ = other.shownTarget_;
    standIn_ = false;
    frame_ = other.frame_;  // shared, not copied
    natural_ = other.natural_;
    shownWidgetSize_ = size();
    update();
    emit loaded();
    return true;
}

void PictureView::take(const PictureRequest &request, const Picture &picture)
{
    if (!picture.ok || picture.image.isNull()) {
        if (!picture.ok)
            qInfo("%s: %s", qPrintable(request.path), qPrintable(picture.error));
        if (size() != shownWidgetSize_) {
            stopAnimation();
            frame_ = QImage();
            update();
        }
        if (!picture.ok)
            emit failed();
        return;
    }
    stopAnimation();
    frame_ = picture.image;
    shownPath_ = request.path;
    shownTarget_ = request.targetPixels;
    shownWidgetSize_ = size();
    natural_ = picture.naturalPixels;
    stream_ = picture.animation;
    standIn_ = picture.standIn;
    if (stream_) {
        animation_.start(frameDelay(picture.delayMs));
        decodeNextFrame();
    }
    update();
    // A stand-in shows while the picture itself comes; that one is loaded.
    if (!standIn_)
        emit loaded();
}

void PictureView::stopAnimation()
{
    animation_.stop();
    stream_.reset();
    next_ = QImage();
    nextReady_ = due_ = false;
    ++generation_;
}

// The next frame is decoded while this one shows: two frames at the shown
// size are all an animation holds, however many it has.
void PictureView::decodeNextFrame()
{
    nextReady_ = false;
    QPointer<PictureView> self(this);
    const std::shared_ptr<FrameStream> stream = stream_;
    const quint64 generation = generation_;
    QThreadPool::globalInstance()->start([self, stream, generation] {
        QImage frame;
        int delayMs = 0;
        if (!stream->next(&frame, &delayMs))
            return;  // the animation stops at the frame it shows
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, frame, delayMs] {
                if (self)
                    self->frameDecoded(generation, frame, delayMs);
            },
            Qt::QueuedConnection);
    });
}

void PictureView::frameDecoded(quint64 generation, const QImage &frame, int delayMs)
{
    if (generation != generation_)
        return;
    next_ = frame;
    nextDelayMs_ = delayMs;
    nextReady_ = true;
    if (due_)
        frameDue();
}

void PictureView::frameDue()
{
    if (!stream_)
        return;
    if (!nextReady_) {
        due_ = true;  // shown as soon as it is decoded
        return;
    }
    due_ = false;
    frame_ = next_;
    next_ = QImage();
    animation_.start(frameDelay(nextDelayMs_));
    decodeNextFrame();
    update();
}

void PictureView::paintEvent(QPaintEvent *)
{
    if (frame_.isNull())
        return;
    // A picture shown at its natural size keeps that size whatever the
    // widget's: one that stands in while the next is read, or after the
    // next failed, is never stretched to a size meant for another.
    const qreal ratio = devicePixelRatioF();
    const QRect area = shownTarget_.isEmpty() && !natural_.isEmpty()
                           ? QRect(QPoint(0, 0), (QSizeF(natural_) / ratio).toSize())
                           : rect();
    QPainter p(this);
    const bool exact = frame_.size() == area.size() * ratio;
    p.setRenderHint(QPainter::SmoothPixmapTransform, !exact);
    p.drawImage(area, frame_);
}

void PictureView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        emit rightPressed(event->globalPosition().toPoint());
    leftPressed_ = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void PictureView::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is a press and its release here: a window that grows under a
    // double click elsewhere can bring the release alone.
    const bool click = leftPressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    leftPressed_ = false;
    if (click)
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}
