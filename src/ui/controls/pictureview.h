#pragma once

#include "platform/picturescheduler.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

// Shows one picture filling the widget. Pictures are decoded off the
// user-interface thread at the size they are shown at; the newest request
// wins, and until it arrives the picture before it stands in, scaled. An
// animated picture plays. A picture that cannot be read leaves the last one.
class PictureView : public QWidget {
    Q_OBJECT
public:
    PictureView(const PictureLoader &loader, double twipsPerPixel, QWidget *parent = nullptr);

    // Asks for the picture at a size (empty: its natural size); the same
    // request again is skipped unless the file is to be read anew.
    enum class Read { IfNew, Again };
    void showPicture(const QString &path, const QSize &targetPixels, Read read = Read::IfNew);
    // The shown picture's size in pixels as decoded; empty before one came.
    QSize pictureSize() const { return frames_.isEmpty() ? QSize() : frames_.first().size(); }

signals:
    void clicked();
    void rightPressed(const QPoint &globalPos);
    void loaded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void take(const PictureRequest &request, const Picture &picture);

    PictureScheduler scheduler_;
    double twipsPerPixel_;
    QString requestedPath_;
    QSize requestedTarget_;
    QList<QImage> frames_;
    QList<int> delays_;
    int frame_ = 0;
    QTimer animation_;
};
