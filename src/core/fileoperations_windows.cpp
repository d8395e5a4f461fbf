/*
 * Removes, copies and moves single files through Qt's file classes, passing on their error texts.
 * moveFile() is a copyFile() followed by removing the original, even within one drive.
 */
#include "core/fileoperations.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Names here are Unicode already, so Qt's file classes lose nothing.
namespace fileops {

namespace {

bool sameFile(const QString &a, const QString &b)
{
    // The canonical path is empty for a file that does not exist; a missing source therefore
    // counts as different, and opening it reports the error.
    const QString x = QFileInfo(a).canonicalFilePath();
    return !x.isEmpty() && x.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
}

}  // namespace

Result removeFile(const QString &path)
{
    if (QFileInfo(path).isDir())
        return {false, QStringLiteral("It is a folder.")};
    QFile file(path);
    return file.remove() ? Result{true, {}} : Result{false, file.errorString()};
}

Result copyFile(const QString &source, const QString &target)
{
    if (sameFile(source, target))
        return {false, QStringLiteral("The source and the destination are the same file.")};
    if (QFileInfo(source).isDir())
        return {false, QStringLiteral("It is a folder.")};
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {false, in.errorString()};
    // Written beside the target and put in place only when whole.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return {false, out.errorString()};
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        // An empty chunk alone may just be the end of the file; it is a failure only together with
        // an error.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return {false, in.errorString()};
        }
        if (out.write(chunk) != chunk.size()) {
            // A short write, as on a full disk, gives up the new contents and leaves an existing
            // target as it was.
            out.cancelWriting();
            return {false, out.errorString()};
        }
    }
    return out.commit() ? Result{true, {}} : Result{false, out.errorString()};
}

Result moveFile(const QString &source, const QString &target)
{
    const Result copied = copyFile(source, target);
    if (!copied.ok)
        return copied;
    QFile original(source);
    // Reached only after the copy was committed, so a failure here leaves both files.
    if (!original.remove())
        return {false, QStringLiteral("The file was copied, but the original could not be removed: %1").arg(original.errorString())};
    return {true, {}};
}

}  // namespace fileops
