#include "core/filecommands.h"

#include "core/fileoperations.h"
#include "core/nativepath.h"
#include "core/pathjoin.h"
#include "core/session.h"
#include "platform/messages.h"

QString &FileCommands::sourcePath(MediaKind kind)
{
    AppState &state = s_.state_;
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
            report(QStringLiteral("delete"), source, result.error);
    }
    emit listChanged(kind);
}

void FileCommands::openTransfer(MediaKind kind, Mode mode, const QString &folder, const QString &name)
{
    sourcePath(kind) = joinPath(folder, name);
    Transfer &transfer = transfers_[index(kind)];
    transfer.open = true;
    transfer.mode = mode;
    emit transferShown(kind);
}

void FileCommands::done(MediaKind kind, const QString &destinationFolder, const QString &selectedName)
{
    Transfer &transfer = transfers_[index(kind)];
    if (!transfer.open)
        return;
    const QString source = sourcePath(kind);
    const QString target = joinPath(destinationFolder, selectedName);
    if (!selectedName.isEmpty()) {
        const fileops::Result result = transfer.mode == Mode::Move ? fileops::moveFile(source, target)
                                                                   : fileops::copyFile(source, target);
        if (!result.ok)
            report(transfer.mode == Mode::Move ? QStringLiteral("move") : QStringLiteral("copy"), source, result.error);
    }
    emit listChanged(kind);
    cancel(kind);
}

void FileCommands::cancel(MediaKind kind)
{
    Transfer &transfer = transfers_[index(kind)];
    if (!transfer.open)
        return;
    transfer.open = false;
    emit transferClosed(kind);
}

void FileCommands::report(const QString &what, const QString &path, const QString &why)
{
    s_.ports_.messages.show(QStringLiteral("Tarnivox could not %1 \"%2\": %3").arg(what, nativepath::displayName(path), why),
                            Session::kAppTitle, MessageIcon::Warning);
}
