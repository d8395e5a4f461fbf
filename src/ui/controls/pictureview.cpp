#include "ui/controls/pictureview.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// Browsers' rule for GIFs that ask for no delay at all.
int frameDelay(int ms) { return ms <= 10 ? 100 : ms; }
}  // namespace

PictureView::PictureView(const PictureLoader &loader, double twipsPerPixel, QWidget *parent)
    : QWidget(parent), scheduler_(loader), twipsPerPixel_(twipsPerPixel)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    connect(&scheduler_, &PictureScheduler::loaded, this, &PictureView::take);
    connect(&animation_, &QTimer::timeout, this, [this] {
        frame_ = (frame_ + 1) % int(frames_.size());
        animation_.start(frameDelay(delays_.value(frame_)));
        update();
    });
    animation_.setSingleShot(true);
}

void PictureView::showPicture(const QString &path, const QSize &targetPixels, Read read)
{
    if (read == Read::IfNew && path == requestedPath_ && targetPixels == requestedTarget_)
        return;
    requestedPath_ = path;
    requestedTarget_ = targetPixels;
    const qreal ratio = devicePixelRatioF();
    // Decode for the device's pixels, so a stretched picture stays sharp on a dense screen.
    const QSize target = targetPixels.isEmpty() ? QSize() : targetPixels * ratio;
    scheduler_.request({path, target, twipsPerPixel_ / ratio});
    update();
}

void PictureView::take(const PictureRequest &request, const Picture &picture)
{
    if (!picture.ok || picture.image.isNull()) {
        if (!picture.ok)
            qInfo("%s: %s", qPrintable(request.path), qPrintable(picture.error));
        return;
    }
    animation_.stop();
    frames_ = picture.frames.isEmpty() ? QList<QImage>{picture.image} : picture.frames;
    delays_ = picture.frameDelaysMs;
    frame_ = 0;
    if (frames_.size() > 1)
        animation_.start(frameDelay(delays_.value(0)));
    update();
    emit loaded();
}

void PictureView::paintEvent(QPaintEvent *)
{
    if (frames_.isEmpty())
        return;
    QPainter p(this);
    const QImage &image = frames_.at(frame_);
    const bool exact = image.size() == size() * devicePixelRatioF();
    p.setRenderHint(QPainter::SmoothPixmapTransform, !exact);
    p.drawImage(rect(), image);
}

void PictureView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        emit rightPressed(event->globalPosition().toPoint());
    QWidget::mousePressEvent(event);
}

void PictureView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}
