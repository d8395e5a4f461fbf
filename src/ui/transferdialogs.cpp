/*
 * Connects the delete, copy and move menu items of the four media kinds to the session's file
 * commands, and shows what those commands report back. A copy or move item calls openTransfer();
 * the transferShown signal then brings up that kind's "Select Location" dialog, whose answer goes
 * back through done() or cancel(). transferClosed closes the dialog, and transferStarted gives the
 * running transfer a progress window. Arrays here are indexed by the media kind's number, so their
 * order must agree with the enum and with kAllMediaKinds.
 */
#include "ui/transferdialogs.h"

#include "core/filecommands.h"
#include "core/pathjoin.h"
#include "fs/nativepath.h"
#include "core/session.h"
#include "ui/controls/filelist.h"
#include "ui/keyboardhome.h"
#include "ui/mainmenus.h"
#include "ui/selectlocation.h"
#include "ui/transferprogress.h"

#include <QAction>
#include <QPointer>
#include <QTimer>

namespace {

// One row for each media kind, found by the kind's number; reordering the rows would give a kind
// another's name and size.
struct DialogDesign {
    const char *name;
    // Width and height in twips, with the window frame included.
    QSizeF outerTwips;
};

// Each kind's dialog, by its designed name and size.
constexpr std::array<DialogDesign, 4> kDesigns{{{"Form4", {4530, 2805}},
                                                {"Form11", {4560, 2820}},
                                                {"Form12", {4515, 2790}},
                                                {"Form13", {4515, 2820}}}};

// How long a copy may run before its progress is shown, and how often that
// progress is read while it is.
constexpr int kProgressDelayMs = 300;
constexpr int kProgressPollMs = 100;

// The part after the last separator: with "/" as separator, "/a/b.jpg" gives "b.jpg". With no
// separator lastIndexOf() returns -1, so mid(0) keeps the whole text.
QString baseName(const QString &path) { return path.mid(path.lastIndexOf(nativeSeparator()) + 1); }

}  // namespace

TransferDialogs::TransferDialogs(Session &session, MainMenus &menus, std::array<FileList *, 4> lists,
                                 Drives &drives, const TwipsGeometry &geometry, QWidget *window)
    : QObject(window),
      session_(session),
      commands_(session.files()),
      lists_(lists),
      drives_(drives),
      g_(geometry),
      window_(window)
{
    // Rows are the kinds and columns are delete, copy and move; the loop below relies on both
    // orders.
    const std::array<std::array<QAction *, 3>, 4> items{{{menus.deleteImage, menus.copyImage, menus.moveImage},
                                                         {menus.deleteMusic, menus.copyMusic, menus.moveMusic},
                                                         {menus.deleteSound, menus.copySound, menus.moveSound},
                                                         {menus.deleteVideo, menus.copyVideo, menus.moveVideo}}};
    for (int i = 0; i < 4; ++i) {
        const MediaKind kind = kAllMediaKinds[i];
        FileList *list = lists_[i];
        // The list is captured, not its present choice: path and file name are read when the item
        // is triggered. The list must therefore live as long as these connections.
        connect(items[i][0], &QAction::triggered, this,
                [this, kind, list] { commands_.deleteFile(kind, list->path(), list->fileName()); });
        connect(items[i][1], &QAction::triggered, this, [this, kind, list] {
            commands_.openTransfer(kind, FileCommands::Mode::Copy, list->path(), list->fileName());
        });
        connect(items[i][2], &QAction::triggered, this, [this, kind, list] {
            commands_.openTransfer(kind, FileCommands::Mode::Move, list->path(), list->fileName());
        });
    }
    connect(&commands_, &FileCommands::transferShown, this, &TransferDialogs::show);
    connect(&commands_, &FileCommands::transferClosed, this, &TransferDialogs::close);
    connect(&commands_, &FileCommands::transferStarted, this,
            [this](MediaKind, FileTransfer *transfer) { follow(transfer); });
    // Only the list of the kind that changed is asked to refresh.
    connect(&commands_, &FileCommands::listChanged, this,
            [this](MediaKind kind) { lists_[static_cast<int>(kind)]->model().requestRefresh(); });
}

void TransferDialogs::show(MediaKind kind)
{
    const int i = static_cast<int>(kind);
    // The dialog deletes itself on closing, so its slot must read as null afterwards for a new one
    // to be made here. While it is still open it is reused, and its signals are not connected a
    // second time.
    if (!dialogs_[i]) {
        const DialogDesign &design = kDesigns[i];
        auto *dialog = new SelectLocation(g_, drives_, design.outerTwips, window_);
        dialog->setObjectName(QString::fromLatin1(design.name));
        // Centred on the screen each time it is made.
        dialog->move(g_.point(session_.centredPlace(dialog->outerTwips())));
        connect(dialog, &SelectLocation::folderChosen, this,
                [this, kind](const QString &folder) { commands_.done(kind, folder); });
        connect(dialog, &SelectLocation::cancelled, this, [this, kind] { commands_.cancel(kind); });
        dialogs_[i] = dialog;
    }
    // Read on every call, not just when the dialog is made, because an open dialog may be shown
    // again for another file or for a move instead of a copy.
    const QString name = nativepath::displayName(commands_.transferName(kind));
    const bool moving = commands_.transferMode(kind) == FileCommands::Mode::Move;
    // With no file chosen Done does nothing: the line says so, rather than
    // naming a blank.
    dialogs_[i]->setTransfer(name.isEmpty()
                                 ? (moving ? QStringLiteral("No file is chosen to move: Done moves nothing.")
                                           : QStringLiteral("No file is chosen to copy: Done copies nothing."))
                             : moving ? QStringLiteral("Move %1 into the folder above.").arg(name)
                                      : QStringLiteral("Copy %1 into the folder above.").arg(name));
    dialogs_[i]->show();
    dialogs_[i]->raise();
    dialogs_[i]->activateWindow();
}

// The dialog's buttons only report an answer; this is what closes it. After Done or Cancel the
// dialog counts as answered, so closing it does not emit cancelled again.
void TransferDialogs::close(MediaKind kind)
{
    if (SelectLocation *dialog = dialogs_[static_cast<int>(kind)])
        dialog->close();
}

void TransferDialogs::follow(FileTransfer *transfer)
{
    // Made at once but left hidden; the single shot below decides whether it is ever seen.
    auto *window = new TransferProgress(window_);
    const bool moving = transfer->mode() == FileCommands::Mode::Move;
    window->setWindowTitle(moving ? QStringLiteral("Moving") : QStringLiteral("Copying"));
    const QString target = transfer->target();
    // Cutting the file name off the target leaves the folder with its separator: "/a/b.jpg" gives
    // "/a/", then "/a" once chopped. For "/b.jpg" the folder is "/", one character, and stays.
    QString folder = target.left(target.size() - baseName(target).size());
    if (folder.size() > 1)
        folder.chop(1);  // the separator, unless the folder is a root
    // One arg() call fills all three places in a single pass. Chained calls would take a "%3"
    // inside a file name for a place to fill.
    window->setText(QStringLiteral("%1 %2 into %3")
                        .arg(moving ? QStringLiteral("Moving") : QStringLiteral("Copying"),
                             nativepath::displayName(baseName(transfer->source())), nativepath::displayName(folder)));
    window->move(g_.point(session_.centredPlace(QSizeF(g_.twips(window->width()), g_.twips(window->height())))));
    // The lambdas below may run after the transfer is destroyed; the QPointer then reads as null
    // and they do nothing.
    const QPointer<FileTransfer> watched(transfer);
    connect(window, &TransferProgress::cancelRequested, transfer, &FileTransfer::cancel);
    // The progress window lasts until the transfer reports finished, whether or not it was ever
    // shown.
    connect(transfer, &FileTransfer::finished, window, &QObject::deleteLater);
    // The timer is the window's child, so polling ends when the window is deleted.
    auto *poll = new QTimer(window);
    connect(poll, &QTimer::timeout, window, [window, watched] {
        if (watched)
            window->setProgress(watched->copied(), watched->total());
    });
    poll->start(kProgressPollMs);
    // A transfer done within 300 ms never flashes a window: by then the window is deleted, which
    // drops this call, or running() is false. The progress is set before showing, so the window
    // opens with current figures and not those of the last poll.
    QTimer::singleShot(kProgressDelayMs, window, [window, watched] {
        if (watched && watched->running()) {
            window->setProgress(watched->copied(), watched->total());
            showWithKeyboard(window);
        }
    });
}
