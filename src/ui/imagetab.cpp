#include "ui/imagetab.h"

#include "core/mediakind.h"
#include "ui/browserpane.h"
#include "ui/controls/backdrop.h"
#include "ui/controls/boxedlabel.h"
#include "ui/controls/filelist.h"
#include "ui/controls/twipsgeometry.h"

ImageTab::ImageTab(const TwipsGeometry &g, Drives &drives, QWidget *parent) : QWidget(parent)
{
    (new Backdrop(Backdrop::Style::Page, this))->setGeometry(g.rect(165, 120, 4740, 4815));
    const MediaKindInfo &kind = mediaKindInfo(MediaKind::Image);
    browser = new BrowserPane(this, g.rect(265, 240, 3015, 330), g.rect(265, 1020, 2295, 3450),
                              g.rect(2680, 1680, 2055, 2820), drives);
    browser->file->setPattern(QString::fromLatin1(kind.listPattern));
    browser->file->setObjectName(QStringLiteral("File1"));
    auto *types = new BoxedLabel(QString::fromLatin1(kind.typesLabel), g.rect(265, 600, 3015, 330), this);
    types->setObjectName(QStringLiteral("Label24"));
    types->setToolTip(QStringLiteral("Supported File Types"));
}
