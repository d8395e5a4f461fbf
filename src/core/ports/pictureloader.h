#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

struct Picture;

struct PictureRequest {
    QString path;
    QSize targetPixels;         // empty: the picture's natural size
    double twipsPerPixel = 15;  // the screen's, to size metafiles and report twips
    // Says whether a newer request has made this one pointless, so that long
    // work can stop early; none: the request stands to the end.
    std::function<bool()> superseded = nullptr;
    // Told, now and then, how much of a long decode is behind it (0 to 1).
    std::function<void(double done)> progress = nullptr;
    // Given a quick stand-in (a JPEG's EXIF thumbnail) to show while the
    // picture itself is decoded; none: nothing but the picture is made.
    std::function<void(const Picture &standIn)> standIn = nullptr;
};

struct Picture {
    bool ok = false;
    QString error;        // why it failed, for the log
    QImage image;         // null for an empty path
    QSize naturalPixels;  // the picture's own size on this screen
    QSizeF naturalTwips;  // and in twips
    // An animated picture: image is its first frame, shown for delayMs; the
    // rest come one at a time from animation, so that only the frames about
    // to be shown are ever held. None for a still picture.
    std::shared_ptr<class FrameStream> animation;
    int delayMs = 0;
    // Shown only until the picture itself comes: it may differ from it (a
    // thumbnail the camera wrote before the picture was edited).
    bool standIn = false;
};

// An animation's frames after the first, decoded one at a time at the size
// they are shown at. After the last comes the first again.
class FrameStream {
public:
    virtual ~FrameStream() = default;
    // The next frame and how long it shows; false when it cannot be read.
    // Slow: call it off the user-interface thread, one call at a time.
    virtual bool next(QImage *frame, int *delayMs) = 0;
};

// Reads a picture by its content, whatever the file's name says.
class PictureLoader {
public:
    virtual ~PictureLoader() = default;
    virtual Picture load(const PictureRequest &request) const = 0;
    // The picture's natural size from its header alone, without its pixels:
    // quick enough for the user-interface thread.
    virtual Picture probe(const PictureRequest &request) const = 0;
};
