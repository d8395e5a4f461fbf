#pragma once

#include "core/ports/pictureloader.h"

#include <QHash>

// Pictures by name: a path the test has named has that natural size in
// pixels; any other path is not a picture.
class FakePictureLoader : public PictureLoader {
public:
    Picture probe(const PictureRequest &request) const override
    {
        Picture p;
        const auto it = sizes.find(request.path);
        if (it == sizes.end()) {
            p.error = QStringLiteral("not a picture");
            return p;
        }
        p.ok = true;
        p.naturalPixels = *it;
        p.naturalTwips = QSizeF(*it) * request.twipsPerPixel;
        return p;
    }
    Picture load(const PictureRequest &request) const override
    {
        Picture p = probe(request);
        if (p.ok)
            p.image = QImage(request.targetPixels.isEmpty() ? p.naturalPixels : request.targetPixels,
                             QImage::Format_RGB32);
        return p;
    }

    QHash<QString, QSize> sizes;
};
