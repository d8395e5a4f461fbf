/*
 * Builds the page for still images and decides which of its controls are shown. The constructor
 * places the browser, preview and backdrop, then parks two overlay panels below the page. Moving a
 * panel also raises it, and moves and resizes end in keepInSight(), which walks the stack from the
 * top and hides what the page's edge or a higher panel covers. Both panels must exist before the
 * first such call, since it reads both pointers.
 */
#include "ui/imagetab.h"

#include "core/mediakind.h"
#include "ui/browserpane.h"
#include "ui/controls/backdrop.h"
#include "ui/controls/boxedlabel.h"
#include "ui/controls/filelist.h"
#include "ui/controls/pictureview.h"
#include "ui/controls/twipsgeometry.h"
#include "ui/logopanel.h"
#include "ui/viewerpanel.h"

#include <QFrame>
#include <QRegion>

ImageTab::ImageTab(const TwipsGeometry &g, Drives &drives, const PictureQueues &pictures, QWidget *parent)
    : QWidget(parent), g_(g)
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

    auto *previewBox = new QFrame(this);
    previewBox->setFrameStyle(QFrame::Box | QFrame::Plain);
    previewBox->setGeometry(g.rect(3385, 240, 1305, 1305));
    previewBox->setToolTip(QStringLiteral("Preview Window"));
    preview = new PictureView(pictures, g.twipsPerPixel(), previewBox);
    preview->setObjectName(QStringLiteral("Image2"));
    preview->setAccessibleName(QStringLiteral("Preview"));
    preview->setGeometry(previewBox->contentsRect());

    inTabPanel = new ViewerPanel(ViewerPanel::inTabPanel(), g, pictures, this);
    inTabPanel->setObjectName(QStringLiteral("Frame17"));
    inTabPanel->setAccessibleName(QStringLiteral("Viewer"));
    inTabPanel->setAutoFillBackground(true);
    QPalette silver = inTabPanel->palette();
    silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    inTabPanel->setPalette(silver);
    auto *background = new Backdrop(Backdrop::Style::Panel, inTabPanel);  // Image15
    background->setGeometry(g.rect(0, 0, 4815, 4575));
    background->lower();
    logoPanel = new LogoPanel(g, pictures, this);
    // 6000 twips lies below the page's backdrop, which ends at 120 + 4815 = 4935, so both panels
    // stay out of the way until a caller gives them another top.
    setInTabPanel(6000, true);
    setLogoPanelTop(6000);
}

void ImageTab::setLogoPanelTop(int top)
{
    logoPanel->setGeometry(g_.rect(120, top, 4695, 4695));
    // The height passed is what the page has left below the panel's top: a page 330 high with the
    // panel at 8 leaves 322. A panel parked beyond the page's end gives a negative number, for
    // which fitHeight() puts the note at the panel's top.
    logoPanel->fitHeight(height() - logoPanel->y());
    logoPanel->raise();
    keepInSight();
}

void ImageTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    logoPanel->fitHeight(height() - logoPanel->y());
    keepInSight();
}

void ImageTab::setInTabPanel(int top, bool shown)
{
    inTabPanel->setGeometry(g_.rect(160, top, 4815, 4815));
    inTabPanel->raise();
    inTabPanelShown_ = shown;
    keepInSight();
}

void ImageTab::keepInSight()
{
    // From the top of the stack down: a panel is seen while it is wanted and
    // on the page; anything else while some of it is neither off the page nor
    // under a panel seen above it. Hidden controls leave Qt's focus chain, so
    // Tab, Space, Enter and mnemonics cannot reach them.
    QRegion covered = QRegion(QRect(-100000, -100000, 200000, 200000)).subtracted(rect());  // off the page
    // Qt keeps child widgets in stacking order and raise() moves one to the end, so the reverse
    // walk meets the topmost control first.
    const QObjectList &stack = children();
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        auto *widget = qobject_cast<QWidget *>(*it);
        if (!widget || widget->isWindow())
            continue;
        if (widget == inTabPanel || widget == logoPanel) {
            const bool wanted = widget == logoPanel || inTabPanelShown_;
            // The logo panel's backdrop ends before the panel does, so only the backdrop's area
            // may hide what lies below; the viewer fills its whole rectangle.
            const QRect opaque = widget == logoPanel ? logoPanel->opaqueGeometry() : widget->geometry();
            const bool seen = wanted && !QRegion(widget->geometry()).subtracted(covered).isEmpty();
            widget->setVisible(seen);
            // A panel that is not seen adds nothing to the covered region. Ordinary controls do
            // not add to it either, so two that overlap do not hide each other.
            if (seen)
                covered += opaque;
        } else {
            widget->setVisible(!QRegion(widget->geometry()).subtracted(covered).isEmpty());
        }
    }
}
