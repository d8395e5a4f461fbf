#include "platform/systemtrash.h"

#include "fs/nativepath.h"

#include <cerrno>
#include <cstring>
// Qt's "signals" keyword would rename a field of GIO's headers.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")
#include <sys/stat.h>

namespace {

QString asSentencePart(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

}  // namespace

Trash::Result SystemTrash::moveToTrash(const QString &path)
{
    const QByteArray native = nativepath::toNative(path);
    struct stat before {};
    if (::lstat(native.constData(), &before) != 0) {
        return {Outcome::Failed, errno == ENOENT ? QStringLiteral("the file no longer exists")
                                                 : asSentencePart(QString::fromLocal8Bit(std::strerror(errno)))};
    }
    if (S_ISDIR(before.st_mode))
        return {Outcome::Failed, QStringLiteral("it is a folder")};
    // The local file system's own GIO, whatever modules are installed: a
    // desktop's virtual file systems would wait on its session bus first.
    GFile *file = g_vfs_get_file_for_path(g_vfs_get_local(), native.constData());
    GError *error = nullptr;
    const bool trashed = g_file_trash(file, nullptr, &error);
    g_object_unref(file);
    if (trashed)
        return {Outcome::Trashed, {}};
    const QString reason = asSentencePart(QString::fromUtf8(error->message));
    g_error_free(error);
    // GIO writes the record first and moves the file last: a file it could
    // not trash is still where it was, unless something else took it.
    struct stat after {};
    if (::lstat(native.constData(), &after) != 0 || after.st_ino != before.st_ino || after.st_dev != before.st_dev)
        return {Outcome::Failed, QStringLiteral("the file no longer exists")};
    return {Outcome::NoTrash, reason};
}
