/*
 * Shows pictures in two panels, the side panel of the wide layout and the in-tab panel of the
 * narrow one. The view and stretch commands end in viewSequence, which sizes an area, sets its
 * stretch, loads the picture and then sets the scroll bars. That order matters: a load replaces
 * the size only when stretch is off, and the bars follow from the final size. The two stretch
 * boxes mirror each other through their click handlers, which run viewSequence again. Full screen
 * takes its picture from viewedPath.
 */
#include "core/imageviewer.h"

#include "core/centring.h"
#include "core/pathjoin.h"
#include "core/appstate.h"
#include "core/mediakind.h"
#include "core/featurecontext.h"
#include "core/mainwindowstate.h"
#include "core/toolbarstate.h"
#include "core/twips.h"
#include "core/ports/messages.h"
#include "core/ports/pictureloader.h"
#include "core/ports/screen.h"

namespace {

// At 15 twips a pixel a screen 600 pixels high gives 9000, which is not below the limit and
// passes; 480 pixels give 7200 and lead to the narrow layout.
constexpr double kScreenHeightLimit = 9000;
constexpr double kZoomFactor = 1.1;
constexpr double kZoomLimit = -10000;
constexpr int kShownTop = 60;
constexpr int kHiddenTop = ViewerState::kInTabPanelHiddenTop;

// The bars run from (area - picture) at their left or top end to 0.
void setMinima(ImageAreaState &area)
{
    area.vertical.setMin(static_cast<int>(roundHalfEven(ImageAreaState::kAreaHeight - area.height)));
    area.horizontal.setMin(static_cast<int>(roundHalfEven(ImageAreaState::kAreaWidth - area.width)));
}

void sizeToArea(ImageAreaState &area)
{
    area.width = static_cast<float>(ImageAreaState::kAreaWidth);
    area.height = static_cast<float>(ImageAreaState::kAreaHeight);
}

// True while both bars' minima are above the limit, so a picture stops growing once it overhangs
// its area by 10000 twips either way.
bool zoomGuard(const ImageAreaState &area)
{
    return area.horizontal.min() > kZoomLimit && area.vertical.min() > kZoomLimit;
}

// Width and height grow together or not at all: the guard reads the bars' minima, and those stay
// as they were until the third step. A width of 1000 becomes 1100.
void zoomInArea(ImageAreaState &area)
{
    area.stretch = true;
    if (zoomGuard(area))
        area.width = static_cast<float>(area.width * kZoomFactor);
    if (zoomGuard(area))
        area.height = static_cast<float>(area.height * kZoomFactor);
    if (zoomGuard(area))
        area.vertical.setMin(static_cast<int>(roundHalfEven(ImageAreaState::kAreaHeight - area.height)));
    if (zoomGuard(area))
        area.horizontal.setMin(static_cast<int>(roundHalfEven(ImageAreaState::kAreaWidth - area.width)));
}

// Needs no guard: a smaller picture raises the minima, which is also what lets zoomInArea work
// again after it met the limit.
void zoomOutArea(ImageAreaState &area)
{
    area.stretch = true;
    area.width = static_cast<float>(area.width / kZoomFactor);
    area.height = static_cast<float>(area.height / kZoomFactor);
    setMinima(area);
}

}  // namespace

QString ImageViewer::selectedPath() const { return joinPath(state_.list.folder, state_.list.name); }

void ImageViewer::fileSelected(const QString &folder, const QString &fileName)
{
    state_.list.folder = folder;
    state_.list.name = fileName;
    const QString path = selectedPath();
    context_.setCurrentFile(MediaKind::Image, path);
    state_.previewPath = path;
    state_.list.tip = path;
    emit changed();
}

void ImageViewer::loadInto(ImageAreaState &area, const QString &path)
{
    // A picture's pixels are the screen's device pixels, so that at its
    // natural size it is shown pixel for pixel on a dense screen too.
    const Screen &screen = context_.screen();
    // At 15 twips a pixel and a device pixel ratio of 2 the loader is given 7.5 twips per picture
    // pixel, so 100 pixels come to 750 twips: 50 logical pixels, 100 device pixels.
    const Picture info = pictures_.probe({path, {}, screen.twipsPerPixelX() / screen.devicePixelRatio()});
    if (!info.ok)
        return;  // the area keeps its picture; its size stays as the steps before left it
    area.picturePath = path;
    area.naturalTwips = info.naturalTwips;
    if (!area.stretch) {
        area.width = static_cast<float>(info.naturalTwips.width());
        area.height = static_cast<float>(info.naturalTwips.height());
    }
}

// The bars come last because the load may change the size. A failed load doesn't stop the rest:
// the path is still recorded when asked, and the minima are taken from the size already there.
void ImageViewer::showIn(ImageAreaState &area, const QString &path, bool recordViewed)
{
    loadInto(area, path);
    if (recordViewed)
        state_.viewedPath = path;
    setMinima(area);
}

void ImageViewer::modeFallBack()
{
    context_.messages().show(
        QStringLiteral("You should use 800x600 or higher resolution for this feature.  Use the Low-Resolution option."),
        QStringLiteral("Changing View Resolution Mode"), MessageIcon::Information);
    context_.fallBackToNarrowLayout();
}

// Once moves the window only when the side panel wasn't open yet, so later pictures leave the
// window where the user put it. Fully centres at every call and doesn't touch the flag.
void ImageViewer::centre(Centring centring)
{
    if (centring == Centring::Once) {
        if (!state_.sidePanelOpen) {
            state_.sidePanelOpen = true;
            context_.centreWindowAcross();
        }
    } else if (centring == Centring::Fully) {
        context_.centreWindow();
    }
}

// Shows the list's picture in the layout that is ticked; with neither ticked it only emits
// changed(). The offset is the in-tab panel's top and plays no part in the side panel.
// viewedAfterLoad is for callers that haven't filled viewedPath themselves.
void ImageViewer::viewSequence(int offset, Centring centring, bool viewedAfterLoad, bool checkBoxesFirst)
{
    if (context_.window().wideLayoutChecked) {
        context_.setWindowWidth(MainWindowState::kWideWidth);
        sizeToArea(state_.side);
        if (checkBoxesFirst) {
            // A box that changes here runs viewSequence again before returning, with
            // checkBoxesFirst off, so the nesting ends. The area's stretch is read from the box
            // only afterwards.
            setSideStretchBox(true);
            setInTabStretchBox(true);
        }
        state_.side.stretch = state_.sideStretch;
        if (context_.screen().heightTwips() < kScreenHeightLimit)
            modeFallBack();
        centre(centring);
        const QString path = selectedPath();
        context_.setCurrentFile(MediaKind::Image, path);
        showIn(state_.side, path, viewedAfterLoad);
    }
    // Tested afresh rather than as an else, because modeFallBack() may have changed the layout
    // marks; the in-tab panel is then filled in the same call.
    if (context_.window().narrowLayoutChecked) {
        state_.inTabPanelTop = offset;
        sizeToArea(state_.inTab);
        state_.inTab.stretch = state_.sideStretch;
        const QString path = selectedPath();
        context_.setCurrentFile(MediaKind::Image, path);
        showIn(state_.inTab, path, viewedAfterLoad);
    }
    emit changed();
}

void ImageViewer::setZoomEnabled(bool enabled)
{
    ToolbarState toolbar = context_.window().toolbar;
    toolbar.zoomInEnabled = toolbar.zoomOutEnabled = enabled;
    context_.setToolbar(toolbar);
}

void ImageViewer::openSelected()
{
    const FeatureContext::Update update(context_);
    setZoomEnabled(true);
    state_.viewedPath = context_.shared().currentFile(MediaKind::Image);
    state_.logoMenuEnabled = true;
    viewSequence(kOpenedTop, Centring::Once, false, false);
}

void ImageViewer::openImage()
{
    const FeatureContext::Update update(context_);
    setZoomEnabled(true);
    state_.logoMenuEnabled = true;
    viewSequence(kOpenedTop, Centring::Once, true, false);
}

void ImageViewer::viewImage()
{
    const FeatureContext::Update update(context_);
    state_.viewedPath = context_.shared().currentFile(MediaKind::Image);
    state_.logoMenuEnabled = true;
    viewSequence(kShownTop, Centring::None, false, false);
}

void ImageViewer::viewImageStretched()
{
    const FeatureContext::Update update(context_);
    state_.viewedPath = context_.shared().currentFile(MediaKind::Image);
    state_.logoMenuEnabled = true;
    viewSequence(kShownTop, Centring::None, false, true);
}

// Setting a box from code raises its click when the state changes, before
// the setting returns, as a click by the user would.
void ImageViewer::setSideStretchBox(bool checked)
{
    // This return ends the mutual calls: a side click sets the in-tab box, whose click sets the
    // side box, which already has the value.
    if (state_.sideStretch == checked)
        return;
    state_.sideStretch = checked;
    sideStretchClicked(checked);
}

void ImageViewer::setInTabStretchBox(bool checked)
{
    if (state_.inTabStretch == checked)
        return;
    state_.inTabStretch = checked;
    inTabStretchClicked(checked);
}

void ImageViewer::sideStretchClicked(bool checked)
{
    const FeatureContext::Update update(context_);
    // A click by the user comes here directly, so the flag must be stored before the other box's
    // handler calls back and compares it.
    state_.sideStretch = checked;
    setInTabStretchBox(checked);
    viewSequence(kShownTop, Centring::None, false, false);
}

void ImageViewer::inTabStretchClicked(bool checked)
{
    const FeatureContext::Update update(context_);
    state_.inTabStretch = checked;
    setSideStretchBox(checked);
    viewSequence(kShownTop, Centring::None, false, false);
}

void ImageViewer::stretchImage()
{
    const FeatureContext::Update update(context_);
    setSideStretchBox(true);
    setInTabStretchBox(state_.sideStretch);
    viewSequence(kShownTop, Centring::None, false, false);
}

void ImageViewer::unstretchImage()
{
    const FeatureContext::Update update(context_);
    setSideStretchBox(false);
    setInTabStretchBox(state_.sideStretch);
    viewSequence(kShownTop, Centring::Fully, false, false);
}

// Unlike viewSequence, this leaves the session's current file alone and falls back on a low screen
// without a message. The side panel is used whenever the narrow mark is off, even if the wide one
// is off too.
void ImageViewer::open(const QString &path, bool selectTab)
{
    const FeatureContext::Update update(context_);
    setZoomEnabled(true);
    if (selectTab)
        context_.setCurrentTab(mediaKindInfo(MediaKind::Image).tabIndex);
    // Copied after the tab switch, so that setToolbar doesn't overwrite anything the switch
    // changed, and the tips match the new tab.
    ToolbarState toolbar = context_.window().toolbar;
    toolbar.closeEnabled = toolbar.openEnabled = toolbar.zoomInEnabled = toolbar.zoomOutEnabled = toolbar.findEnabled =
        true;
    setTipsForTab(toolbar, context_.window().currentTab);
    context_.setToolbar(toolbar);
    if (context_.screen().heightTwips() < kScreenHeightLimit)
        context_.fallBackToNarrowLayout();
    if (!context_.window().narrowLayoutChecked) {
        context_.setWindowWidth(MainWindowState::kWideWidth);
        sizeToArea(state_.side);
        centre(Centring::Once);
        showIn(state_.side, path, true);
    }
    if (context_.window().narrowLayoutChecked) {
        state_.inTabPanelTop = kShownTop;
        sizeToArea(state_.inTab);
        state_.inTab.stretch = state_.sideStretch;
        showIn(state_.inTab, path, true);
    }
    emit changed();
}

// Clearing sidePanelOpen lets the next Centring::Once centre the widened window again, and stops
// the side panel from counting in zoomAllowed().
void ImageViewer::narrow()
{
    context_.setWindowWidth(MainWindowState::kNarrowWidth);
    context_.centreWindowAcross();
    state_.sidePanelOpen = false;
}

void ImageViewer::closeImage()
{
    const FeatureContext::Update update(context_);
    setZoomEnabled(false);
    state_.logoMenuEnabled = false;
    if (context_.window().wideLayoutChecked) {
        narrow();
    } else {
        // Visible again in case coverInTabPanel() hid it; its position alone now keeps it out of
        // the way.
        state_.inTabPanelVisible = true;
        state_.inTabPanelTop = kHiddenTop;
    }
    emit changed();
}

void ImageViewer::closeFile()
{
    const FeatureContext::Update update(context_);
    state_.logoMenuEnabled = false;
    context_.setWindowWidth(MainWindowState::kNarrowWidth);
    state_.inTabPanelVisible = true;
    state_.inTabPanelTop = kHiddenTop;
    emit changed();
}

void ImageViewer::zoomIn()
{
    zoomInArea(state_.inTab);
    zoomInArea(state_.side);
    emit changed();
}

void ImageViewer::zoomOut()
{
    zoomOutArea(state_.inTab);
    zoomOutArea(state_.side);
    emit changed();
}

void ImageViewer::openFullScreen()
{
    FullScreenState &f = state_.fullScreen;
    if (!f.open) {  // an open window keeps what it took when it opened
        f.open = true;
        f.path = state_.viewedPath;
        f.stretch = state_.sideStretch;
    }
    emit changed();
}

void ImageViewer::closeFullScreen()
{
    state_.fullScreen = FullScreenState{};
    emit changed();
}

void ImageViewer::scroll(bool sidePanel, bool horizontal, int value)
{
    ImageAreaState &area = sidePanel ? state_.side : state_.inTab;
    ScrollModel &bar = horizontal ? area.horizontal : area.vertical;
    if (bar.setValue(value))
        emit changed();
}

void ImageViewer::moveInTabPanelAway()
{
    state_.inTabPanelTop = kHiddenTop;
    emit changed();
}

void ImageViewer::coverInTabPanel()
{
    // Only a panel standing at 100 is hidden; one shown at 60 keeps its visibility.
    if (state_.inTabPanelTop == kOpenedTop) {
        state_.inTabPanelVisible = false;
        emit changed();
    }
}

void ImageViewer::uncoverInTabPanel()
{
    state_.inTabPanelVisible = true;
    emit changed();
}
