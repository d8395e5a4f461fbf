#include "platform/filepictureloader.h"

#include "core/nativepath.h"
#include "platform/pictures/picturedecoder.h"

Picture FilePictureLoader::load(const PictureRequest &request) const
{
    Picture picture;
    if (request.path.isEmpty()) {
        picture.ok = true;  // nothing asked for, nothing shown
        return picture;
    }
    auto file = nativepath::open(request.path, QIODevice::ReadOnly, &picture.error);
    if (!file)
        return picture;
    if (file->size() > kMaxFileBytes) {
        picture.error = QStringLiteral("The file is too large to be a picture Tarnivox shows.");
        return picture;
    }
    const QByteArray bytes = file->readAll();
    if (file->error() != QFileDevice::NoError) {
        picture.error = file->errorString();
        return picture;
    }
    return decodePicture(bytes, request);
}
