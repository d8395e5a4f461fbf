#include "core/imageviewer.h"

#include "core/centring.h"
#include "core/pathjoin.h"
#include "core/session.h"
#include "core/toolbarstate.h"
#include "core/twips.h"
#include "core/ports/messages.h"
#include "core/ports/pictureloader.h"
#include "core/ports/screen.h"

namespace {

constexpr double kScreenHeightLimit = 9000;
constexpr double kZoomFactor = 1.1;
constexpr double kZoomLimit = -10000;
constexpr int kOpenedTop = 100;
constexpr int kShownTop = 60;
constexpr int kHiddenTop = 6000;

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

bool zoomGuard(const ImageAreaState &area)
{
    return area.horizontal.min() > kZoomLimit && area.vertical.min() > kZoomLimit;
}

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

void zoomOutArea(ImageAreaState &area)
{
    area.stretch = true;
    area.width = static_cast<float>(area.width / kZoomFactor);
    area.height = static_cast<float>(area.height / kZoomFactor);
    setMinima(area);
}

}  // namespace

QString ImageViewer::selectedPath() const
{
    const ListSelection &file1 = s_.window_.lists[0];
    return joinPath(file1.folder, file1.name);
}

void ImageViewer::fileSelected(const QString &folder, const QString &fileName)
{
    MainWindowState &w = s_.window_;
    w.lists[0].folder = folder;
    w.lists[0].name = fileName;
    s_.state_.imagePath = selectedPath();
    w.previewPath = s_.state_.imagePath;
    w.lists[0].tip = s_.state_.imagePath;
    emit s_.windowChanged();
}

void ImageViewer::loadInto(ImageAreaState &area, const QString &path)
{
    // A picture's pixels are the screen's device pixels, so that at its
    // natural size it is shown pixel for pixel on a dense screen too.
    const Screen &screen = s_.ports_.screen;
    const Picture info = s_.ports_.pictures.probe({path, {}, screen.twipsPerPixelX() / screen.devicePixelRatio()});
    if (!info.ok)
        return;  // the area keeps its picture; its size stays as the steps before left it
    area.picturePath = path;
    area.naturalTwips = info.naturalTwips;
    if (!area.stretch) {
        area.width = static_cast<float>(info.naturalTwips.width());
        area.height = static_cast<float>(info.naturalTwips.height());
    }
}

void ImageViewer::showIn(ImageAreaState &area, const QString &path, bool recordViewed)
{
    loadInto(area, path);
    if (recordViewed)
        s_.state_.viewedImagePath = path;
    setMinima(area);
}

void ImageViewer::modeFallBack()
{
    s_.ports_.messages.show(
        QStringLiteral("You should use 800x600 or higher resolution for this feature.  Use the Low-Resolution option."),
        QStringLiteral("Changing View Resolution Mode"), MessageIcon::Information);
    s_.setWidth(MainWindowState::kNarrowWidth);
    s_.window_.narrowLayoutChecked = true;
    s_.window_.wideLayoutChecked = false;
}

void ImageViewer::centre(Centring centring)
{
    MainWindowState &w = s_.window_;
    const Screen &screen = s_.ports_.screen;
    if (centring == Centring::Once) {
        if (!s_.state_.viewerPanelOpen) {
            s_.state_.viewerPanelOpen = true;
            w.left = centredOffset(screen.widthTwips(), w.width);
        }
    } else if (centring == Centring::Fully) {
        w.left = centredOffset(screen.widthTwips(), w.width);
        w.top = centredOffset(screen.heightTwips(), w.height);
    }
}

void ImageViewer::viewSequence(int offset, Centring centring, bool viewedAfterLoad, bool checkBoxesFirst)
{
    MainWindowState &w = s_.window_;
    AppState &state = s_.state_;
    if (w.wideLayoutChecked) {
        s_.setWidth(MainWindowState::kWideWidth);
        sizeToArea(w.side);
        if (checkBoxesFirst) {
            setCheck1(true);
            setCheck2(true);
        }
        w.side.stretch = w.sideStretch;
        if (s_.ports_.screen.heightTwips() < kScreenHeightLimit)
            modeFallBack();
        centre(centring);
        state.imagePath = selectedPath();
        showIn(w.side, state.imagePath, viewedAfterLoad);
    }
    if (w.narrowLayoutChecked) {
        w.inTabPanelTop = offset;
        sizeToArea(w.inTab);
        w.inTab.stretch = w.sideStretch;
        state.imagePath = selectedPath();
        showIn(w.inTab, state.imagePath, viewedAfterLoad);
    }
    emit s_.windowChanged();
}

void ImageViewer::openSelected()
{
    s_.window_.toolbar.zoomInEnabled = s_.window_.toolbar.zoomOutEnabled = true;
    s_.state_.viewedImagePath = s_.state_.imagePath;
    s_.window_.logoMenuEnabled = true;
    viewSequence(kOpenedTop, Centring::Once, false, false);
}

void ImageViewer::openImage()
{
    s_.window_.toolbar.zoomInEnabled = s_.window_.toolbar.zoomOutEnabled = true;
    s_.window_.logoMenuEnabled = true;
    viewSequence(kOpenedTop, Centring::Once, true, false);
}

void ImageViewer::viewImage()
{
    s_.state_.viewedImagePath = s_.state_.imagePath;
    s_.window_.logoMenuEnabled = true;
    viewSequence(kShownTop, Centring::None, false, false);
}

void ImageViewer::viewImageStretched()
{
    s_.state_.viewedImagePath = s_.state_.imagePath;
    s_.window_.logoMenuEnabled = true;
    viewSequence(kShownTop, Centring::None, false, true);
}

// Setting a box from code raises its click when the state changes, before
// the setting returns, as a click by the user would.
void ImageViewer::setCheck1(bool checked)
{
    if (s_.window_.sideStretch == checked)
        return;
    s_.window_.sideStretch = checked;
    sideStretchClicked(checked);
}

void ImageViewer::setCheck2(bool checked)
{
    if (s_.window_.inTabStretch == checked)
        return;
    s_.window_.inTabStretch = checked;
    inTabStretchClicked(checked);
}

void ImageViewer::sideStretchClicked(bool checked)
{
    s_.window_.sideStretch = checked;
    setCheck2(checked);
    viewSequence(kShownTop, Centring::None, false, false);
}

void ImageViewer::inTabStretchClicked(bool checked)
{
    s_.window_.inTabStretch = checked;
    setCheck1(checked);
    viewSequence(kShownTop, Centring::None, false, false);
}

void ImageViewer::stretchImage()
{
    setCheck1(true);
    setCheck2(s_.window_.sideStretch);
    viewSequence(kShownTop, Centring::None, false, false);
}

void ImageViewer::unstretchImage()
{
    setCheck1(false);
    setCheck2(s_.window_.sideStretch);
    viewSequence(kShownTop, Centring::Fully, false, false);
}

void ImageViewer::openImagePath()
{
    MainWindowState &w = s_.window_;
    AppState &state = s_.state_;
    w.toolbar.zoomInEnabled = w.toolbar.zoomOutEnabled = true;
    if (state.selectKindTab == 1 && !state.backToSearch)
        s_.setCurrentTab(0);
    if (state.backToSearch)
        state.backToSearch = false;
    ToolbarState &t = w.toolbar;
    t.closeEnabled = t.openEnabled = t.zoomInEnabled = t.zoomOutEnabled = t.findEnabled = true;
    setTipsForTab(t, w.currentTab);
    if (s_.ports_.screen.heightTwips() < kScreenHeightLimit) {
        s_.setWidth(MainWindowState::kNarrowWidth);
        w.narrowLayoutChecked = true;
        w.wideLayoutChecked = false;
    }
    if (!w.narrowLayoutChecked) {
        s_.setWidth(MainWindowState::kWideWidth);
        sizeToArea(w.side);
        centre(Centring::Once);
        showIn(w.side, state.openPath, true);
    }
    if (w.narrowLayoutChecked) {
        w.inTabPanelTop = kShownTop;
        sizeToArea(w.inTab);
        w.inTab.stretch = w.sideStretch;
        showIn(w.inTab, state.openPath, true);
    }
    emit s_.windowChanged();
}

void ImageViewer::narrow()
{
    MainWindowState &w = s_.window_;
    s_.setWidth(MainWindowState::kNarrowWidth);
    w.left = centredOffset(s_.ports_.screen.widthTwips(), w.width);
    s_.state_.viewerPanelOpen = false;
}

void ImageViewer::closeImage()
{
    MainWindowState &w = s_.window_;
    w.toolbar.zoomInEnabled = w.toolbar.zoomOutEnabled = false;
    w.logoMenuEnabled = false;
    if (w.wideLayoutChecked) {
        narrow();
    } else {
        w.inTabPanelVisible = true;
        w.inTabPanelTop = kHiddenTop;
    }
    emit s_.windowChanged();
}

void ImageViewer::closeFile()
{
    s_.window_.logoMenuEnabled = false;
    s_.setWidth(MainWindowState::kNarrowWidth);
    s_.window_.inTabPanelVisible = true;
    s_.window_.inTabPanelTop = kHiddenTop;
    emit s_.windowChanged();
}

void ImageViewer::zoomIn()
{
    zoomInArea(s_.window_.inTab);
    zoomInArea(s_.window_.side);
    emit s_.windowChanged();
}

void ImageViewer::zoomOut()
{
    zoomOutArea(s_.window_.inTab);
    zoomOutArea(s_.window_.side);
    emit s_.windowChanged();
}

void ImageViewer::openFullScreen()
{
    FullScreenState &f = s_.window_.fullScreen;
    if (!f.open) {  // an open window keeps what it took when it opened
        f.open = true;
        f.path = s_.state_.viewedImagePath;
        f.stretch = s_.window_.sideStretch;
    }
    emit s_.windowChanged();
}

void ImageViewer::closeFullScreen()
{
    s_.window_.fullScreen = FullScreenState{};
    emit s_.windowChanged();
}

void ImageViewer::scroll(bool sidePanel, bool horizontal, int value)
{
    ImageAreaState &area = sidePanel ? s_.window_.side : s_.window_.inTab;
    ScrollModel &bar = horizontal ? area.horizontal : area.vertical;
    if (bar.setValue(value))
        emit s_.windowChanged();
}
