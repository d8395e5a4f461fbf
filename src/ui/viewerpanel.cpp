/*
 * Lays out a clipped picture with its scroll bars, check box and button, draws a given
 * ImageAreaState and passes user input out as signals. Scrolling makes a round trip: a moved bar
 * only emits scrolled, and the picture shifts when show is called with a new state. The pop-up
 * menu is likewise only asked for, with the global position to open it at.
 */
#include "ui/viewerpanel.h"

#include "ui/controls/fittext.h"
#include "ui/controls/flatbutton.h"
#include "ui/controls/pictureview.h"
#include "ui/controls/scrollbar.h"
#include "ui/controls/svgicon.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

ViewerPanel::Layout ViewerPanel::sidePanel()
{
    // Picture1 at 5880, 900 on the window; the rest placed from there.
    return {{0, 0, 4455, 3375}, {4560, 0, 255, 3675}, {0, 3420, 4515, 255}, {840, 4260, 1695, 255},
            {120, 4020, 585, 645}};
}

// Both bars stand 45 twips off the clip: across, 120 + 4155 = 4275 against 4320; down, 120 + 3315
// = 3435 against 3480.
ViewerPanel::Layout ViewerPanel::inTabPanel()
{
    return {{120, 120, 4155, 3315}, {4320, 120, 255, 3615}, {120, 3480, 4095, 255}, {240, 3960, 1695, 375},
            {3960, 3840, 585, 645}};
}

ViewerPanel::ViewerPanel(const Layout &layout, const TwipsGeometry &g, const PictureQueues &pictures, QWidget *parent)
    : QWidget(parent), g_(g)
{
    const auto place = [&g](QWidget *w, const QRectF &r) { w->setGeometry(g.rect(r.x(), r.y(), r.width(), r.height())); };
    clip = new QWidget(this);
    place(clip, layout.clip);
    clip->setAutoFillBackground(true);
    clip->setBackgroundRole(QPalette::Button);
    clip->installEventFilter(this);
    // Being a child of the clip, the picture is cut off at the clip's edges, and its geometry
    // counts from the clip's corner.
    image = new PictureView(pictures, g.twipsPerPixel(), clip);
    verticalBar = new ScrollBar(Qt::Vertical, this);
    place(verticalBar, layout.vertical);
    horizontalBar = new ScrollBar(Qt::Horizontal, this);
    place(horizontalBar, layout.horizontal);
    for (ScrollBar *bar : {verticalBar, horizontalBar})
        bar->setSingleStep(100), bar->setPageStep(200);
    stretchBox = new QCheckBox(QStringLiteral("Stretch to Window"), this);
    stretchBox->setToolTip(stretchBox->text());
    place(stretchBox, layout.check);
    growToFitText(stretchBox);
    fullScreenButton = new FlatButton(svgIcon(QStringLiteral(":/icons/fullscreen.svg"), 28),
                                      QStringLiteral("Full Screen (%1)").arg(QKeySequence(Qt::Key_F11).toString(QKeySequence::NativeText)),
                                      this);
    place(fullScreenButton, layout.button);
    fullScreenButton->setAccessibleName(QStringLiteral("Full Screen"));
    image->setAccessibleName(QStringLiteral("Picture"));
    horizontalBar->setAccessibleName(QStringLiteral("Picture left and right"));
    verticalBar->setAccessibleName(QStringLiteral("Picture up and down"));

    connect(image, &PictureView::clicked, this, &ViewerPanel::fullScreenRequested);
    connect(image, &PictureView::rightPressed, this, &ViewerPanel::contextMenuRequested);
    connect(fullScreenButton, &QToolButton::clicked, this, &ViewerPanel::fullScreenRequested);
    // QCheckBox emits clicked for a click but not for setChecked, so show can set the box without
    // reporting a choice.
    connect(stretchBox, &QCheckBox::clicked, this, &ViewerPanel::stretchClicked);
    connect(horizontalBar, &ScrollBar::moved, this, [this](int v) { emit scrolled(true, v); });
    connect(verticalBar, &ScrollBar::moved, this, [this](int v) { emit scrolled(false, v); });
}

void ViewerPanel::show(const ImageAreaState &area, bool checked)
{
    // The bars' values are the picture's offsets in its area.
    image->setGeometry(g_.px(area.horizontal.value()), g_.px(area.vertical.value()), g_.px(area.width),
                       g_.px(area.height));
    // With an empty path the view is moved and resized but given no new picture. A stretched
    // picture is asked for at the view's size, so the geometry has to be set before this.
    if (!area.picturePath.isEmpty())
        image->showPicture(area.picturePath, area.stretch ? image->size() : QSize());
    horizontalBar->show(area.horizontal);
    verticalBar->show(area.vertical);
    // Silences the box's change signals until the end of this method, for anything else that
    // listens to them.
    const QSignalBlocker blocker(stretchBox);
    stretchBox->setChecked(checked);
}

// A left press on the clip sets clipPressed_, and a left release counts as a click only while it
// is set; any release clears it. The event still goes on to the base class.
bool ViewerPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the box around the picture opens full screen too.
    if (watched == clip && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && clipPressed_)
            emit fullScreenRequested();
        clipPressed_ = false;
    } else if (watched == clip && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        clipPressed_ = mouse->button() == Qt::LeftButton;
        if (mouse->button() == Qt::RightButton)
            emit contextMenuRequested(mouse->globalPosition().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

// Qt hands a key that the focused control ignores to its parent, which is how the key arrives
// here. The modifiers must be Shift alone, and the clip's middle stands in for a mouse position.
void ViewerPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        event->accept();
        emit contextMenuRequested(clip->mapToGlobal(clip->rect().center()));
        return;
    }
    QWidget::keyPressEvent(event);
}

void ViewerPanel::contextMenuEvent(QContextMenuEvent *event)
{
    // The right button on the picture is handled where it is pressed.
    if (event->reason() == QContextMenuEvent::Mouse) {
        event->ignore();
        return;
    }
    event->accept();
    emit contextMenuRequested(clip->mapToGlobal(clip->rect().center()));
}
