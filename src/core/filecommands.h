#pragma once

#include "core/filedeletion.h"

#include "fs/filetransfer.h"
#include "core/mediakind.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class FeatureContext;
class QThread;
class Trash;

// Delete File, Copy File and Move File of the four browser tabs' pop-up
// menus, and the "Select Location" dialog that a copy or a move opens. The
// commands act on the file selected in the kind's file list; each makes it
// the kind's current file first. A copy or a move takes the file and
// its name when the command is chosen: what is selected later in the list
// changes neither.
class FileCommands : public QObject {
    Q_OBJECT
public:
    using Mode = FileTransfer::Mode;

    FileCommands(FeatureContext &context, Trash &trash) : context_(context), trash_(trash) {}
    // Waits a moment for deletions still going on.
    ~FileCommands() override;

    // The kind's file list's folder and selected name (empty: none). The
    // file goes to the trash on a thread of its own; the list is read again
    // when it is done. Where no trash would take it, the person is asked
    // before it is deleted for good, on a thread of its own again.
    void deleteFile(MediaKind kind, const QString &folder, const QString &name);
    void openTransfer(MediaKind kind, Mode mode, const QString &folder, const QString &name);
    // "Done": the dialog's folder. The copy runs on; the dialog closes.
    void done(MediaKind kind, const QString &destinationFolder);
    // "Cancel", or the dialog's close box.
    void cancel(MediaKind kind);

    bool transferOpen(MediaKind kind) const { return dialogs_[index(kind)].open; }
    // What the kind's open dialog copies or moves: its mode and the file's name.
    Mode transferMode(MediaKind kind) const { return dialogs_[index(kind)].mode; }
    QString transferName(MediaKind kind) const { return dialogs_[index(kind)].name; }

signals:
    // The kind's dialog should be shown, or brought forward when it is.
    void transferShown(MediaKind kind);
    void transferClosed(MediaKind kind);
    // A copy or a move has begun; it finishes with its finished() signal.
    void transferStarted(MediaKind kind, FileTransfer *transfer);
    // The kind's file list should read its folder again.
    void listChanged(MediaKind kind);

private:
    struct Dialog {
        bool open = false;
        Mode mode = Mode::Copy;
        QString source;
        QString name;
    };
    static int index(MediaKind kind) { return static_cast<int>(kind); }
    void finish(MediaKind kind, FileTransfer *transfer);
    void report(const QString &text);
    // Runs `work` on a thread of its own, then `done` on this one.
    void onWorker(const std::function<Deletion()> &work, const std::function<void(const Deletion &)> &done);

    FeatureContext &context_;
    Trash &trash_;
    Dialog dialogs_[4];
    QList<QPointer<QThread>> deletions_;
};
