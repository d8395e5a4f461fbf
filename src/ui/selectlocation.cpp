#include "ui/selectlocation.h"

#include "platform/drives.h"
#include "ui/controls/dirlist.h"
#include "ui/controls/drivelist.h"
#include "ui/controls/twipsgeometry.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

SelectLocation::SelectLocation(const TwipsGeometry &g, Drives &drives, QSizeF outerTwips, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Select Location"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    // The designed size includes a dialog frame of about 6 x 25 pixels. As
    // designed, the buttons would hang below the window and over the folder
    // list; the window is made tall enough for them, the list short enough.
    constexpr double kButtonsBottom = 2280 + 375, kButtonsRight = 2280 + 2175;
    setFixedSize(std::max(g.px(outerTwips.width()) - 6, g.px(kButtonsRight + 60)),
                 std::max(g.px(outerTwips.height()) - 25, g.px(kButtonsBottom + 120)));

    Drive1 = new DriveList(this);
    Drive1->setGeometry(g.rect(120, 120, 4275, 330));
    // The folder list gives up a line at its foot to say which file goes
    // there, since the file list may show another by the time Done is pressed.
    constexpr double kLabelTop = 2280 - 60 - 285;
    Dir1 = new DirList(this);
    Dir1->setGeometry(g.rect(120, 480, 4275, kLabelTop - 60 - 480));
    transferLabel = new QLabel(this);
    transferLabel->setObjectName(QStringLiteral("transferLabel"));
    transferLabel->setGeometry(g.rect(120, kLabelTop, 4275, 285));
    SSCommand2 = new QPushButton(QStringLiteral("Done"), this);
    SSCommand2->setGeometry(g.rect(120, 2280, 2175, 375));
    SSCommand1 = new QPushButton(QStringLiteral("Cancel"), this);
    SSCommand1->setGeometry(g.rect(2280, 2280, 2175, 375));

    // It starts in the working folder, on its drive; another drive opens
    // that drive, as the browser tabs' drive lists do.
    const QString cwd = QDir::toNativeSeparators(QDir::currentPath());
    Drive1->setDrives(drives.drives());
    {
        const QSignalBlocker blocker(Drive1);
        Drive1->setDrive(drives.driveOf(cwd));
    }
    Dir1->setPath(cwd);
    connect(Drive1, &DriveList::changed, Dir1, [this](const QString &root) { Dir1->setPath(root); });
    // The folder is what the dialog asks for: the keys go to its list first.
    Dir1->setFocus();
    connect(SSCommand2, &QPushButton::clicked, this, [this] {
        answered_ = true;
        emit done(Dir1->path());
    });
    connect(SSCommand1, &QPushButton::clicked, this, [this] {
        answered_ = true;
        emit cancelled();
    });
}

void SelectLocation::setTransfer(const QString &text)
{
    transferLabel->setToolTip(text);
    transferLabel->setText(transferLabel->fontMetrics().elidedText(text, Qt::ElideMiddle, transferLabel->width()));
}

void SelectLocation::closeEvent(QCloseEvent *event)
{
    if (!answered_)
        emit cancelled();
    answered_ = true;
    QDialog::closeEvent(event);
}
