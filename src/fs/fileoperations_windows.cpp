/*
 * Removes, copies, moves and writes single files through Qt's file classes, and reports each
 * failure with the side it lies on. The overloads that take a place turn it into a checked path
 * with pathOf, then hand over to the overloads that take a path. A move is a full copy followed by
 * removal of the source, so it passes through the same checks as a copy. New bytes go through
 * QSaveFile, which leaves the target's name alone until commit.
 */
#include "fs/fileoperations.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <optional>

// Names here are Unicode already, so Qt's file classes lose nothing.
namespace fileops {

namespace {

bool sameFile(const QString &a, const QString &b)
{
    // The canonical path is empty for a file that does not exist, so without the isEmpty test two
    // missing files would count as the same one. Case is ignored, so "C:/A.txt" and "c:/a.txt"
    // match.
    const QString x = QFileInfo(a).canonicalFilePath();
    return !x.isEmpty() && x.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
}

Result fail(Side side, const QString &why) { return {false, false, side, why}; }

// The place as a path, when no folder on the way below its folder is a
// link and nothing climbs out; Windows has no handle-relative opening, so
// the names are checked one by one before the write.
std::optional<QString> pathOf(const beneath::Place &place)
{
    QString path = place.folder;
    // Backslashes become slashes first, so that "a\..\b" splits into three names and its ".." is
    // seen below. Empty parts are dropped: "a//b.txt" gives "a" and "b.txt".
    const QStringList names = QString(place.relative).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (names.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i] == QLatin1String("..") || names[i] == QLatin1String("."))
            return std::nullopt;
        path += QLatin1Char('/') + names[i];
        // Only the folders on the way are tested for links: for "a/b/c.txt" that is "a" and "b",
        // each as a path grown from the place's folder, while the last name is left out.
        if (i + 1 < names.size() && QFileInfo(path).isSymLink())
            return std::nullopt;
    }
    return path;
}

}  // namespace

Result removeFile(const QString &path)
{
    if (QFileInfo(path).isDir())
        return fail(Side::Source, QStringLiteral("it is a folder"));
    QFile file(path);
    return file.remove() ? Result{true} : fail(Side::Source, file.errorString());
}

Result mayRemoveFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return fail(Side::Source, QStringLiteral("the file no longer exists"));
    if (info.isDir())
        return fail(Side::Source, QStringLiteral("it is a folder"));
    return Result{true};
}

Result copyFile(const QString &source, const QString &target, const Progress &progress, const KeepReplaced &keep)
{
    if (sameFile(source, target))
        return fail(Side::Destination, QStringLiteral("the source and the destination are the same file"));
    if (QFileInfo(source).isDir())
        return fail(Side::Source, QStringLiteral("it is a folder"));
    // A missing file is not writable either, so exists() has to be asked first or no new file
    // could be made.
    if (QFileInfo(target).exists() && !QFileInfo(target).isWritable())
        return fail(Side::Destination, QStringLiteral("a read-only file of that name is there"));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(Side::Source, in.errorString());
    // Written beside the target and put in place only when whole.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return fail(Side::Destination, out.errorString());
    qint64 copied = 0;
    // Progress is asked before each chunk of 1 MiB, with the bytes done so far: a file of 2.5 MiB
    // gives calls at 0, 1 and 2 MiB. An empty source skips the loop, and commit then makes an
    // empty file.
    while (!in.atEnd()) {
        if (progress && !progress(copied, in.size())) {
            out.cancelWriting();
            return {false, true, Side::None, QStringLiteral("the copy was cancelled")};
        }
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return fail(Side::Source, in.errorString());
        }
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return fail(Side::Destination, out.errorString());
        }
        copied += chunk.size();
    }
    // Runs after the last byte is written and before commit, which would replace the old file. The
    // target is looked up again, since it may have come or gone during the copy.
    if (keep && QFileInfo::exists(target)) {
        if (Result kept = keep(target); !kept.ok) {
            out.cancelWriting();
            return kept;
        }
    }
    return out.commit() ? Result{true} : fail(Side::Destination, out.errorString());
}

Result moveFile(const QString &source, const QString &target, const Progress &progress, const KeepReplaced &keep)
{
    const Result copied = copyFile(source, target, progress, keep);
    if (!copied.ok)
        return copied;
    // Reached only once the copy has been committed, so a failed or cancelled copy leaves the
    // source in place. If the removal fails, both files remain, and the message says so.
    QFile original(source);
    if (!original.remove())
        return fail(Side::Source, QStringLiteral("it was copied, but the original could not be removed: %1").arg(original.errorString()));
    return {true};
}

Result copyFile(const QString &source, const beneath::Place &target, const Progress &progress, const KeepReplaced &keep)
{
    const std::optional<QString> path = pathOf(target);
    return path ? copyFile(source, *path, progress, keep)
                : fail(Side::Destination, QStringLiteral("it lies outside the folder"));
}

Result moveFile(const QString &source, const beneath::Place &target, const Progress &progress, const KeepReplaced &keep)
{
    const std::optional<QString> path = pathOf(target);
    return path ? moveFile(source, *path, progress, keep)
                : fail(Side::Destination, QStringLiteral("it lies outside the folder"));
}

Result writeFile(const beneath::Place &target, const QByteArray &bytes, bool)
{
    const std::optional<QString> path = pathOf(target);
    if (!path)
        return fail(Side::Destination, QStringLiteral("it lies outside the folder"));
    QSaveFile out(*path);
    // The order matters: a failed open or a short write ends the chain before commit, and
    // QSaveFile then discards what was written, leaving the target as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return fail(Side::Destination, out.errorString());
    return {true};
}

}  // namespace fileops
