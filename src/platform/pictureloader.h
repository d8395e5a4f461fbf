#pragma once

#include <QImage>
#include <QSize>
#include <QString>

struct PictureRequest {
    QString path;
    QSize targetPixels;  // empty: the picture's natural size
};

struct Picture {
    bool ok = false;
    QString error;        // why it failed, for the log
    QImage image;         // null for an empty path
    QSize naturalPixels;  // the picture's own size in pixels
};

// Reads a picture by its content, whatever the file's name says.
class PictureLoader {
public:
    virtual ~PictureLoader() = default;
    virtual Picture load(const PictureRequest &request) const = 0;
};
