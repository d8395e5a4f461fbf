/*
 * Builds one player page from fixed twips coordinates. What differs by kind comes from layoutOf,
 * the file pattern and type text from mediaKindInfo, and the constructor lays out the lists,
 * labels and position bar from both as children of the page. The page keeps no state of its own
 * afterwards; the lists and the bar are reached through its public pointers.
 */
#include "ui/playertab.h"

#include "ui/browserpane.h"
#include "ui/controls/backdrop.h"
#include "ui/controls/boxedlabel.h"
#include "ui/controls/dirlist.h"
#include "ui/controls/drivelist.h"
#include "ui/controls/filelist.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/twipsgeometry.h"

namespace {

struct Layout {
    const char *fileList;
    double fileLeft, fileWidth;
    const char *typesLabel;  // nullptr: none
    const char *positionLabel;
    const char *bar;
    double barLeft, barWidth;
    bool darkRedText;
};

// Left plus width comes to 4780 twips for each file list and bar, e.g. 2665 + 2115 for File2 and
// 265 + 4515 for ProgressBar3, so a changed left needs a changed width to keep the right edge
// aligned.
Layout layoutOf(MediaKind kind)
{
    switch (kind) {
    case MediaKind::Music: return {"File2", 2665, 2115, "Label25", "Label2", "ProgressBar2", 2545, 2235, false};
    case MediaKind::Sound: return {"File3", 2605, 2175, "Label26", "Label18", "ProgressBar1", 2545, 2235, true};
    default: return {"File4", 2605, 2175, nullptr, "Label20", "ProgressBar3", 265, 4515, false};
    }
}

}  // namespace

PlayerTab::PlayerTab(MediaKind kind, const TwipsGeometry &g, Drives &drives, QWidget *parent) : QWidget(parent)
{
    (new Backdrop(Backdrop::Style::Page, this))->setGeometry(g.rect(145, 120, 4815, 4875));
    const MediaKindInfo &info = mediaKindInfo(kind);
    const Layout l = layoutOf(kind);
    browser = new BrowserPane(this, g.rect(265, 240, 2235, 330), g.rect(265, 1080, 2235, 3450),
                              g.rect(l.fileLeft, 1080, l.fileWidth, 3450), drives);
    browser->file->setPattern(QString::fromLatin1(info.listPattern));
    browser->file->setObjectName(QString::fromLatin1(l.fileList));
    browser->file->setToolTip(QStringLiteral("Double-Click to Play"));
    // Sound colours all three lists, Video its file list alone, hence the second test of the flag
    // inside.
    if (l.darkRedText || kind == MediaKind::Video) {
        QPalette red = browser->file->palette();
        red.setColor(QPalette::Text, QColor(0x40, 0, 0));
        browser->file->setPalette(red);
        if (l.darkRedText) {
            browser->dir->setPalette(red);
            browser->drive->setPalette(red);
        }
    }
    // Video goes without this label because its bar starts at 265 in the same row, where the label
    // would lie.
    if (l.typesLabel) {
        auto *types = new BoxedLabel(QString::fromLatin1(info.typesLabel), g.rect(265, 600, 2235, 330), this);
        types->setObjectName(QString::fromLatin1(l.typesLabel));
        types->setToolTip(QStringLiteral("Supported File Types"));
    }
    (new BoxedLabel(QStringLiteral("Current Position"), g.rect(2545, 240, 2235, 330), this))
        ->setObjectName(QString::fromLatin1(l.positionLabel));
    positionBar = new ProgressBar(this);
    positionBar->setObjectName(QString::fromLatin1(l.bar));
    positionBar->setAccessibleName(QStringLiteral("Current Position"));
    positionBar->setGeometry(g.rect(l.barLeft, 600, l.barWidth, 330));
}
