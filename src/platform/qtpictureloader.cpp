/*
 * Decodes one picture file into an image, scaled during the read if a target size is given, and
 * reports a failure as text in the result.
 */
#include "platform/qtpictureloader.h"

#include "core/nativepath.h"

#include <QImageReader>

Picture QtPictureLoader::load(const PictureRequest &request) const
{
    Picture picture;
    // An empty path is a success without an image, not an error.
    if (request.path.isEmpty()) {
        picture.ok = true;
        return picture;
    }
    auto file = nativepath::open(request.path, QIODevice::ReadOnly, &picture.error);
    if (!file)
        return picture;
    QImageReader reader(file.get());
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // Some formats cannot tell their size before decoding; the invalid size they give is replaced
    // after the read.
    picture.naturalPixels = reader.size();
    if (request.targetPixels.isValid() && !request.targetPixels.isEmpty())
        reader.setScaledSize(request.targetPixels);
    if (!reader.read(&picture.image)) {
        picture.error = reader.errorString();
        return picture;
    }
    if (!picture.naturalPixels.isValid())
        picture.naturalPixels = picture.image.size();
    picture.ok = true;
    return picture;
}
