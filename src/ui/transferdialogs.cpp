#include "ui/transferdialogs.h"

#include "core/filecommands.h"
#include "core/session.h"
#include "ui/controls/filelist.h"
#include "ui/mainmenus.h"
#include "ui/selectlocation.h"

#include <QAction>

namespace {

struct DialogDesign {
    const char *name;
    QSizeF outerTwips;
};

// Each kind's dialog, by its designed name and size.
constexpr std::array<DialogDesign, 4> kDesigns{{{"Form4", {4530, 2805}},
                                                {"Form11", {4560, 2820}},
                                                {"Form12", {4515, 2790}},
                                                {"Form13", {4515, 2820}}}};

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
    const std::array<std::array<QAction *, 3>, 4> items{{{menus.IDF, menus.ICF, menus.IMF},
                                                         {menus.MDF, menus.MCF, menus.MMF},
                                                         {menus.SDF, menus.SCF, menus.SMF},
                                                         {menus.ADF, menus.ACF, menus.AMF}}};
    for (int i = 0; i < 4; ++i) {
        const MediaKind kind = kAllMediaKinds[i];
        FileList *list = lists_[i];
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
    connect(&commands_, &FileCommands::listChanged, this,
            [this](MediaKind kind) { lists_[static_cast<int>(kind)]->model().refresh(); });
}

void TransferDialogs::show(MediaKind kind)
{
    const int i = static_cast<int>(kind);
    if (!dialogs_[i]) {
        const DialogDesign &design = kDesigns[i];
        auto *dialog = new SelectLocation(g_, drives_, design.outerTwips, window_);
        dialog->setObjectName(QString::fromLatin1(design.name));
        // Centred on the screen each time it is made.
        dialog->move(g_.point(session_.centredPlace(design.outerTwips)));
        connect(dialog, &SelectLocation::done, this,
                [this, kind, i](const QString &folder) { commands_.done(kind, folder, lists_[i]->fileName()); });
        connect(dialog, &SelectLocation::cancelled, this, [this, kind] { commands_.cancel(kind); });
        dialogs_[i] = dialog;
    }
    dialogs_[i]->show();
    dialogs_[i]->raise();
    dialogs_[i]->activateWindow();
}

void TransferDialogs::close(MediaKind kind)
{
    if (SelectLocation *dialog = dialogs_[static_cast<int>(kind)])
        dialog->close();
}
