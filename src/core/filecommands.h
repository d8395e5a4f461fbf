#pragma once

#include "core/mediakind.h"

#include <QObject>
#include <QString>

class Session;

// Delete File, Copy File and Move File of the four browser tabs' pop-up
// menus, and the "Select Location" dialog that a copy or a move opens. The
// commands act on the file selected in the kind's file list; each sets the
// kind's path field to that file first.
class FileCommands : public QObject {
    Q_OBJECT
public:
    enum class Mode { Copy, Move };

    explicit FileCommands(Session &session) : s_(session) {}

    // The kind's file list's folder and selected name (empty: none).
    void deleteFile(MediaKind kind, const QString &folder, const QString &name);
    void openTransfer(MediaKind kind, Mode mode, const QString &folder, const QString &name);
    // "Done": the dialog's folder, and the name then selected in the kind's list.
    void done(MediaKind kind, const QString &destinationFolder, const QString &selectedName);
    // "Cancel", or the dialog's close box.
    void cancel(MediaKind kind);

    bool transferOpen(MediaKind kind) const { return transfers_[index(kind)].open; }

signals:
    // The kind's dialog should be shown, or brought forward when it is.
    void transferShown(MediaKind kind);
    void transferClosed(MediaKind kind);
    // The kind's file list should read its folder again.
    void listChanged(MediaKind kind);

private:
    struct Transfer {
        bool open = false;
        Mode mode = Mode::Copy;
    };
    static int index(MediaKind kind) { return static_cast<int>(kind); }
    QString &sourcePath(MediaKind kind);
    void report(const QString &what, const QString &path, const QString &why);

    Session &s_;
    Transfer transfers_[4];
};
