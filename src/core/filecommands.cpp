/*
 * Deletes, copies and moves the file chosen in a kind's list. A deletion runs through onWorker(),
 * whose continuation returns to this object's thread to have the list read again and then speak to
 * the person. A copy or move passes through the kind's own dialog record: openTransfer() fills it,
 * done() starts a FileTransfer from it and closes it, and finish() reports a failure and disposes
 * of the transfer. The four kinds share no dialog state, so their dialogs can be open side by
 * side.
 */
#include "core/filecommands.h"

#include "fs/nativepath.h"
#include "core/pathjoin.h"
#include "core/featurecontext.h"
#include "core/filedeletion.h"
#include "core/ports/messages.h"
#include "core/ports/trash.h"

#include <QDeadlineTimer>
#include <QThread>
#include <memory>

namespace {

// The folder part of a path as the lists build it.
QString folderOf(const QString &path, const QString &name)
{
    // `path` must end in `name`, since only the length is cut off. With "/" as separator,
    // "/a/b.txt" becomes "/a/" and then "/a", while "/b.txt" stays "/" because of the size check.
    QString folder = path.left(path.size() - name.size());
    if (folder.size() > 1 && folder.endsWith(nativeSeparator()))
        folder.chop(1);
    return folder;
}

QString verb(FileCommands::Mode mode) { return mode == FileCommands::Mode::Move ? QStringLiteral("move") : QStringLiteral("copy"); }

}  // namespace

void FileCommands::deleteFile(MediaKind kind, const QString &folder, const QString &name)
{
    const QString source = joinPath(folder, name);
    context_.setCurrentFile(kind, source);
    // With nothing selected the path names the folder: nothing to delete.
    if (name.isEmpty()) {
        emit listChanged(kind);
        return;
    }
    const QString shownName = nativepath::displayName(name);
    const QString shownFolder = nativepath::displayName(folder);
    // Holds copies of the names because it runs long after deleteFile() has returned, from either
    // continuation below.
    const auto reportFailure = [this, shownName, shownFolder](const Deletion &deletion) {
        if (deletion.outcome == Deletion::Outcome::Failed)
            report(QStringLiteral("Could not delete %1 from %2: %3.").arg(shownName, shownFolder, deletion.reason));
    };
    onWorker([&trash = trash_, source] { return trashFile(trash, source); },
             [this, kind, source, shownName, shownFolder, reportFailure](const Deletion &trashed) {
                 // The list first: a message waits for the person.
                 emit listChanged(kind);
                 // Only NoTrash goes on to the question; Trashed ends here silently, Failed with a
                 // message.
                 if (trashed.outcome != Deletion::Outcome::NoTrash) {
                     reportFailure(trashed);
                     return;
                 }
                 // A file that could not be brought back goes only when the
                 // person says so: one mistaken key must not lose it.
                 if (!context_.messages().confirm(
                         QStringLiteral("%1 cannot go to the trash: %2.\n\nDelete it for good from %3? It cannot be "
                                        "brought back.")
                             .arg(shownName, trashed.reason, shownFolder),
                         kAppTitle))
                     return;
                 // The list is announced a second time because the file was still there at the
                 // first.
                 onWorker([source] { return deleteForGood(source); }, [this, kind, reportFailure](const Deletion &deleted) {
                     emit listChanged(kind);
                     reportFailure(deleted);
                 });
             });
}

void FileCommands::onWorker(const std::function<Deletion()> &work, const std::function<void(const Deletion &)> &done)
{
    // Shared by the worker, which writes it, and the continuation, which reads it only after the
    // thread has finished, so no lock is needed.
    auto deletion = std::make_shared<Deletion>();
    QThread *thread = QThread::create([work, deletion] { *deletion = work(); });
    thread->setObjectName(QStringLiteral("file deletion"));
    deletions_.append(thread);
    // Connected before start() so that the end cannot be missed. `this` as context brings the slot
    // to this object's thread and drops it once the object is gone.
    connect(thread, &QThread::finished, this, [this, thread, deletion, done] {
        // The thread is taken off the list before done() runs, as done() may wait on a message or
        // start another worker.
        deletions_.removeAll(thread);
        thread->deleteLater();
        done(*deletion);
    });
    thread->start();
}

FileCommands::~FileCommands()
{
    // A trash on a hung disk would hold the program's end for good: after
    // two seconds the deletion is left to the end of the process.
    for (const QPointer<QThread> &thread : std::as_const(deletions_)) {
        // The limit is per thread: three stuck ones take up to six seconds. One still running is
        // not deleted, because destroying a running QThread aborts the program.
        if (thread && thread->wait(QDeadlineTimer(2000)))
            delete thread;
    }
}

void FileCommands::openTransfer(MediaKind kind, Mode mode, const QString &folder, const QString &name)
{
    // A dialog already open for this kind is simply given the new file and mode.
    Dialog &dialog = dialogs_[index(kind)];
    dialog.source = joinPath(folder, name);
    context_.setCurrentFile(kind, dialog.source);
    dialog.name = name;
    dialog.mode = mode;
    dialog.open = true;
    emit transferShown(kind);
}

void FileCommands::done(MediaKind kind, const QString &destinationFolder)
{
    Dialog &dialog = dialogs_[index(kind)];
    if (!dialog.open)
        return;
    if (dialog.name.isEmpty()) {
        emit listChanged(kind);
    } else {
        // A file of that name there is replaced, as the command promises, but
        // goes to the trash first: a mistaken folder must not lose it.
        const fileops::KeepReplaced keep = [&trash = trash_](const QString &replaced) -> fileops::Result {
            const Trash::Result trashed = trash.moveToTrash(replaced);
            if (trashed.outcome == Trash::Outcome::Trashed)
                return {true, false, fileops::Side::None, {}};
            return {false, false, fileops::Side::Destination,
                    QStringLiteral("a file of that name is there, and the trash cannot take it: %1").arg(trashed.reason)};
        };
        auto *transfer =
            new FileTransfer(dialog.mode, dialog.source, joinPath(destinationFolder, dialog.name), this, keep);
        connect(transfer, &FileTransfer::finished, this, [this, kind, transfer] { finish(kind, transfer); });
        transfer->start();
        emit transferStarted(kind, transfer);
    }
    // Closes the dialog only; the transfer just started is not touched.
    cancel(kind);
}

void FileCommands::finish(MediaKind kind, FileTransfer *transfer)
{
    const fileops::Result &result = transfer->result();
    if (!result.ok && !result.cancelled) {
        // The side picks the wording: Source gives "from" and the source's folder, anything else
        // "into" and the target's.
        const bool source = result.side == fileops::Side::Source;
        const QString name = transfer->source().mid(transfer->source().lastIndexOf(nativeSeparator()) + 1);
        const QString folder = source ? folderOf(transfer->source(), name) : folderOf(transfer->target(), name);
        report(QStringLiteral("Could not %1 %2 %3 %4: %5.")
                   .arg(verb(transfer->mode()), nativepath::displayName(name),
                        source ? QStringLiteral("from") : QStringLiteral("into"), nativepath::displayName(folder),
                        result.error));
    }
    emit listChanged(kind);
    // Deferred, since this runs inside the transfer's own finished() signal.
    transfer->deleteLater();
}

void FileCommands::cancel(MediaKind kind)
{
    Dialog &dialog = dialogs_[index(kind)];
    if (!dialog.open)
        return;
    // Cleared before the signal, so a slot that calls cancel() again returns at the check above.
    dialog.open = false;
    emit transferClosed(kind);
}

void FileCommands::report(const QString &text)
{
    context_.messages().show(text, kAppTitle, MessageIcon::Warning);
}
