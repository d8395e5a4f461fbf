#pragma once

#include <QVideoWidget>
#include <functional>

// A video's own window, titled with the file's name. It keeps above the
// window that owns it, takes the video's size (within the screen) and tells
// when the user closes it.
class VideoWindow : public QVideoWidget {
    Q_OBJECT
public:
    explicit VideoWindow(const QString &title);

    void setOwner(std::function<QWindow *()> owner) { owner_ = std::move(owner); }
    // Shows the window, or brings it forward, above its owner.
    void present();
    // The size the video has; nothing happens for an empty one.
    void fitTo(QSize videoSize);
    // Hides the window without telling anyone.
    void withdraw();

signals:
    void closedByUser();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::function<QWindow *()> owner_;
    bool withdrawing_ = false;
};
