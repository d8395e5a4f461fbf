#include "core/filecommands.h"

#include "fs/nativepath.h"
#include "core/pathjoin.h"
#include "core/appstate.h"
#include "core/featurecontext.h"
#include "core/ports/messages.h"

namespace {

// The folder part of a path as the lists build it.
QString folderOf(const QString &path, const QString &name)
{
    QString folder = path.left(path.size() - name.size());
    if (folder.size() > 1 && folder.endsWith(nativeSeparator()))
        folder.chop(1);
    return folder;
}

QString verb(FileCommands::Mode mode) { return mode == FileCommands::Mode::Move ? QStringLiteral("move") : QStringLiteral("copy"); }

}  // namespace

QString &FileCommands::sourcePath(MediaKind kind)
{
    AppState &state = context_.shared();
    switch (kind) {
    case MediaKind::Image: return state.imagePath;
    case MediaKind::Music: return state.musicPath;
    case MediaKind::Sound: return state.soundPath;
    case MediaKind::Video: return state.mciPath;
    }
    return state.imagePath;
}

void FileCommands::deleteFile(MediaKind kind, const QString &folder, const QString &name)
{
    QString &source = sourcePath(kind);
    source = joinPath(folder, name);
    // With nothing selected the path names the folder: nothing to delete.
    if (!name.isEmpty()) {
        if (const fileops::Result result = fileops::removeFile(source); !result.ok)
            report(QStringLiteral("Could not delete %1 from %2: %3.")
                       .arg(nativepath::displayName(name), nativepath::displayName(folder), result.error));
    }
    emit listChanged(kind);
}

void FileCommands::openTransfer(MediaKind kind, Mode mode, const QString &folder, const QString &name)
{
    Dialog &dialog = dialogs_[index(kind)];
    dialog.source = sourcePath(kind) = joinPath(folder, name);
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
        auto *transfer = new FileTransfer(dialog.mode, dialog.source, joinPath(destinationFolder, dialog.name), this);
        connect(transfer, &FileTransfer::finished, this, [this, kind, transfer] { finish(kind, transfer); });
        transfer->start();
        emit transferStarted(kind, transfer);
    }
    cancel(kind);
}

void FileCommands::finish(MediaKind kind, FileTransfer *transfer)
{
    const fileops::Result &result = transfer->result();
    if (!result.ok && !result.cancelled) {
        const bool source = result.side == fileops::Side::Source;
        const QString name = transfer->source().mid(transfer->source().lastIndexOf(nativeSeparator()) + 1);
        const QString folder = source ? folderOf(transfer->source(), name) : folderOf(transfer->target(), name);
        report(QStringLiteral("Could not %1 %2 %3 %4: %5.")
                   .arg(verb(transfer->mode()), nativepath::displayName(name),
                        source ? QStringLiteral("from") : QStringLiteral("into"), nativepath::displayName(folder),
                        result.error));
    }
    emit listChanged(kind);
    transfer->deleteLater();
}

void FileCommands::cancel(MediaKind kind)
{
    Dialog &dialog = dialogs_[index(kind)];
    if (!dialog.open)
        return;
    dialog.open = false;
    emit transferClosed(kind);
}

void FileCommands::report(const QString &text)
{
    context_.messages().show(text, kAppTitle, MessageIcon::Warning);
}
