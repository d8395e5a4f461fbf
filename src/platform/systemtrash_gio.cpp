#include "platform/systemtrash.h"

#include "fs/nativepath.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
// Qt's "signals" keyword would rename a field of GIO's headers.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")
#include <sys/stat.h>
#include <type_traits>

namespace {

// GIO, loaded the first time a file goes to the trash, on the worker that
// moves it: linked to the program, GIO and the libraries it needs cost every
// start about a millisecond of the window's thread, for a trash many
// sessions never use. Loaded once and kept.
struct Gio {
    decltype(&g_vfs_get_local) vfsGetLocal = nullptr;
    decltype(&g_vfs_get_file_for_path) vfsGetFileForPath = nullptr;
    decltype(&g_file_trash) fileTrash = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
    QString failure;  // why it could not be loaded; empty when it was
};

const Gio &gio()
{
    static const Gio loaded = [] {
        Gio g;
        void *library = ::dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            g.failure = QStringLiteral("GIO, which moves files to the trash, cannot be loaded (%1)")
                            .arg(QString::fromLocal8Bit(::dlerror()));
            return g;
        }
        bool found = true;
        const auto resolve = [library, &found](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(library, name));
            found = found && function;
        };
        resolve(g.vfsGetLocal, "g_vfs_get_local");
        resolve(g.vfsGetFileForPath, "g_vfs_get_file_for_path");
        resolve(g.fileTrash, "g_file_trash");
        resolve(g.objectUnref, "g_object_unref");
        resolve(g.errorFree, "g_error_free");
        if (!found)
            g.failure = QStringLiteral("the GIO found here lacks what moves files to the trash");
        return g;
    }();
    return loaded;
}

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
    const Gio &g = gio();
    if (!g.failure.isEmpty())
        return {Outcome::NoTrash, g.failure};
    // The local file system's own GIO, whatever modules are installed: a
    // desktop's virtual file systems would wait on its session bus first.
    GFile *file = g.vfsGetFileForPath(g.vfsGetLocal(), native.constData());
    GError *error = nullptr;
    const bool trashed = g.fileTrash(file, nullptr, &error);
    g.objectUnref(file);
    if (trashed)
        return {Outcome::Trashed, {}};
    const QString reason = asSentencePart(QString::fromUtf8(error->message));
    g.errorFree(error);
    // GIO writes the record first and moves the file last: a file it could
    // not trash is still where it was, unless something else took it.
    struct stat after {};
    if (::lstat(native.constData(), &after) != 0 || after.st_ino != before.st_ino || after.st_dev != before.st_dev)
        return {Outcome::Failed, QStringLiteral("the file no longer exists")};
    return {Outcome::NoTrash, reason};
}
