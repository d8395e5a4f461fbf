#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <functional>

struct PictureRequest {
    QString path;
    QSize targetPixels;         // empty: the picture's natural size
    double twipsPerPixel = 15;  // the screen's, to size metafiles and report twips
    // Says whether a newer request has made this one pointless, so that long
    // work can stop early; none: the request stands to the end.
    std::function<bool()> superseded = nullptr;
};

struct Picture {
    bool ok = false;
    QString error;        // why it failed, for the log
    QImage image;         // null for an empty path
    QSize naturalPixels;  // the picture's own size on this screen
    QSizeF naturalTwips;  // and in twips
    // An animated picture's frames, the first equal to image, and how long
    // each shows; empty for a still picture.
    QList<QImage> frames;
    QList<int> frameDelaysMs;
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
