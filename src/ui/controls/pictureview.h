#pragma once

#include "ui/ports/picturequeue.h"

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>

// Shows one picture filling the widget. Pictures are decoded off the
// user-interface thread at the size they are shown at; the newest request
// wins, and until it arrives the picture before it stands in, scaled. An
// animated picture plays, its next frame decoded off that thread while the
// one before shows. A picture that cannot be read leaves the last one, unless
// the widget has changed size since: a picture stretched to a size that was
// meant for another would mislead. For the same reason a picture shown at its
// natural size is painted at that size, whatever the widget's.
class PictureView : public QWidget {
    Q_OBJECT
public:
    PictureView(const PictureQueues &queues, double twipsPerPixel, QWidget *parent = nullptr);
    ~PictureView() override;

    // Asks for the picture at a size (empty: its natural size); the same
    // request again is skipped unless the file is to be read anew.
    enum class Read { IfNew, Again };
    void showPicture(const QString &path, const QSize &targetPixels, Read read = Read::IfNew);
    // Shows what another view has already decoded of the same picture, when
    // that serves this request as well (a still picture, decoded at least as
    // large as asked): the pixels are shared, not copied or decoded again.
    bool showPictureOf(const PictureView &other, const QString &path, const QSize &targetPixels);
    // The shown picture's own size in pixels; empty before one came.
    QSize naturalSize() const { return natural_; }

signals:
    void clicked();
    void rightPressed(const QPoint &globalPos);
    void loaded();
    void failed();  // the newest picture asked for cannot be shown

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool leftPressed_ = false;
    void take(const PictureRequest &request, const Picture &picture);
    void stopAnimation();
    void decodeNextFrame();
    void frameDecoded(quint64 generation, const QImage &frame, int delayMs);
    void frameDue();

    std::unique_ptr<PictureQueue> queue_;
    double twipsPerPixel_;
    QString requestedPath_;
    QSize requestedTarget_;
    // What is shown, and what it was decoded for.
    QImage frame_;
    QString shownPath_;
    QSize shownTarget_;
    QSize shownWidgetSize_;
    QSize natural_;
    bool standIn_ = false;  // the frame is a stand-in until the picture comes
    // An animation: the stream of frames, the next frame once decoded, and
    // whether it is due already. generation_ tells frames of an older
    // picture apart.
    std::shared_ptr<FrameStream> stream_;
    QImage next_;
    int nextDelayMs_ = 0;
    bool nextReady_ = false;
    bool due_ = false;
    quint64 generation_ = 0;
    QTimer animation_;
};
