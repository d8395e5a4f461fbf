#pragma once

#include "core/mediakind.h"
#include "ui/controls/twipsgeometry.h"
#include "ui/selectlocation.h"

#include <QObject>
#include <QPointer>
#include <array>

class Drives;
class FileCommands;
class FileTransfer;
class FileList;
class MainMenus;
class Session;
class QWidget;

// Wires the browser tabs' Delete, Copy and Move items to the file commands,
// keeps each kind's "Select Location" dialog (Form4, Form11, Form12, Form13)
// open while the commands say it is, and shows a copy that takes more than a
// moment with its progress and a Cancel button.
class TransferDialogs : public QObject {
    Q_OBJECT
public:
    // lists: File1 to File4, in the order of the kinds.
    TransferDialogs(Session &session, MainMenus &menus, std::array<FileList *, 4> lists, Drives &drives,
                    const TwipsGeometry &geometry, QWidget *window);

    SelectLocation *dialog(MediaKind kind) const { return dialogs_[static_cast<int>(kind)]; }

private:
    void show(MediaKind kind);
    void close(MediaKind kind);
    void follow(FileTransfer *transfer);

    Session &session_;
    FileCommands &commands_;
    std::array<FileList *, 4> lists_;
    Drives &drives_;
    TwipsGeometry g_;
    QWidget *window_;
    std::array<QPointer<SelectLocation>, 4> dialogs_;
};
