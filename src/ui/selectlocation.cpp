#include "ui/selectlocation.h"

#include "ui/ports/drives.h"
#include "ui/controls/dirlist.h"
#include "ui/controls/drivelist.h"
#include "ui/controls/fittext.h"
#include "ui/controls/twipsgeometry.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

namespace {
constexpr QSize kFrame{6, 25};  // a dialog frame, in pixels
}

SelectLocation::SelectLocation(const TwipsGeometry &g, Drives &drives, QSizeF outerTwips, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Select Location"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    // The designed size includes a dialog frame of about 6 x 25 pixels. As
    // designed, the buttons would hang below the window and over the folder
    // list; the window is made tall enough for them, the list short enough,
    // and then as much taller as the list needs to show eight folders.
    constexpr double kButtonsBottom = 2280 + 375, kButtonsRight = 2280 + 2175;
    setFixedSize(std::max(g.px(outerTwips.width()) - kFrame.width(), g.px(kButtonsRight + 60)),
                 std::max(g.px(outerTwips.height()) - kFrame.height(), g.px(kButtonsBottom + 120)));

    driveList = new DriveList(this);
    driveList->setGeometry(g.rect(120, 120, 4275, 330));
    // The folder list gives up a line at its foot to say which file goes
    // there, since the file list may show another by the time Done is pressed.
    constexpr double kLabelTop = 2280 - 60 - 285;
    folderList = new DirList(this);
    folderList->setGeometry(g.rect(120, 480, 4275, kLabelTop - 60 - 480));
    transferLabel = new QLabel(this);
    transferLabel->setObjectName(QStringLiteral("transferLabel"));
    transferLabel->setGeometry(g.rect(120, kLabelTop, 4275, 285));
    doneButton = new QPushButton(QStringLiteral("Done"), this);
    doneButton->setGeometry(g.rect(120, 2280, 2175, 375));
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    driveList->setObjectName(QStringLiteral("Drive1"));
    folderList->setObjectName(QStringLiteral("Dir1"));
    doneButton->setObjectName(QStringLiteral("SSCommand2"));
    cancelButton->setObjectName(QStringLiteral("SSCommand1"));
    cancelButton->setGeometry(g.rect(2280, 2280, 2175, 375));

    // It starts in the working folder, on its drive; another drive opens
    // that drive, as the browser tabs' drive lists do.
    const QString cwd = QDir::toNativeSeparators(QDir::currentPath());
    driveList->setDrives(drives.drives());
    {
        const QSignalBlocker blocker(driveList);
        driveList->setDrive(drives.driveOf(cwd));
    }
    folderList->setPath(cwd);
    showFolderRows(8);
    outerTwips_ = QSizeF(g.twips(width() + kFrame.width()), g.twips(height() + kFrame.height()));
    connect(driveList, &DriveList::changed, folderList, [this](const QString &root) { folderList->setPath(root); });
    // The folder is what the dialog asks for: the keys go to its list first.
    folderList->setFocus();
    connect(doneButton, &QPushButton::clicked, this, [this] {
        answered_ = true;
        emit folderChosen(folderList->path());
    });
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        answered_ = true;
        emit cancelled();
    });
}

void SelectLocation::showFolderRows(int rows)
{
    // The rows' height as the list draws them (a folder's icon or a line of
    // text); the window grows by what the list lacks, and all below the list
    // moves down with its foot.
    const int row = std::max({folderList->sizeHintForRow(0), folderList->fontMetrics().height(),
                              style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, folderList)});
    const int lacking = rows * row + 2 * folderList->frameWidth() - folderList->height();
    if (lacking <= 0)
        return;
    folderList->resize(folderList->width(), folderList->height() + lacking);
    for (QWidget *below : {static_cast<QWidget *>(transferLabel), static_cast<QWidget *>(doneButton),
                           static_cast<QWidget *>(cancelButton)})
        below->move(below->x(), below->y() + lacking);
    setFixedSize(width(), height() + lacking);
}

void SelectLocation::setTransfer(const QString &text)
{
    transferLabel->setToolTip(text);
    transferLabel->setText(fitLineByItsWidestWord(text, transferLabel->fontMetrics(), transferLabel->width()));
}

void SelectLocation::closeEvent(QCloseEvent *event)
{
    if (!answered_)
        emit cancelled();
    answered_ = true;
    QDialog::closeEvent(event);
}

void SelectLocation::reject()
{
    if (!answered_) {
        answered_ = true;
        emit cancelled();
    }
    QDialog::reject();
}
