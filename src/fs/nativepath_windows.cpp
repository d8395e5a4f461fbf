/*
 * Hands paths to Qt's own file classes as they are, and uses UTF-8 wherever a name is needed as
 * bytes.
 */
#include "fs/nativepath.h"

#include <QFileInfo>

// Windows names are UTF-16 already: QString carries them unchanged.
namespace nativepath {

// Bytes that are not valid UTF-8 become U+FFFD here, so only valid UTF-8 comes back the same from
// toNative.
QString fromNative(const QByteArray &bytes) { return QString::fromUtf8(bytes); }
QByteArray toNative(const QString &path) { return path.toUtf8(); }
QString displayName(const QString &path) { return path; }

std::unique_ptr<QFile> open(const QString &path, QIODevice::OpenMode mode, QString *errorString)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(mode)) {
        if (errorString)
            *errorString = file->errorString();
        return nullptr;
    }
    return file;
}

bool exists(const QString &path) { return QFileInfo::exists(path); }

}  // namespace nativepath
