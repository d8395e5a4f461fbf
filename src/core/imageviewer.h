#pragma once

#include <QString>

class Session;
struct ImageAreaState;

// The image routines: the Image tab's list, the two viewer panels, the
// stretch commands, zoom and full screen. They work on the session's state.
class ImageViewer {
public:
    enum class Centring { None, Once, Fully };

    explicit ImageViewer(Session &session) : s_(session) {}

    // The Image tab's file list.
    void fileSelected(const QString &folder, const QString &fileName);
    void openSelected();  // a double click, or Enter, on File1
    void openImage();         // the toolbar's Open on the Image tab
    void openImagePath();   // open by path: openPath

    // The list's and the panels' pop-up menus and boxes.
    void viewImage();
    void viewImageStretched();
    void sideStretchClicked(bool checked);
    void inTabStretchClicked(bool checked);
    void stretchImage();
    void unstretchImage();

    void closeImage();  // the toolbar's Close on the Image tab
    void closeFile();     // "Close File"

    void zoomIn();
    void zoomOut();

    void openFullScreen();
    void closeFullScreen();

    // A scroll bar moved by the user: its value is the picture's offset.
    void scroll(bool sidePanel, bool horizontal, int value);

private:
    void viewSequence(int offset, Centring centring, bool viewedAfterLoad, bool checkBoxesFirst);
    void setCheck1(bool checked);
    void setCheck2(bool checked);
    void modeFallBack();
    void centre(Centring centring);
    void loadInto(ImageAreaState &area, const QString &path);
    // Loads the picture into the area, notes it as viewed if asked, sets the bars.
    void showIn(ImageAreaState &area, const QString &path, bool recordViewed);
    void narrow();
    QString selectedPath() const;

    Session &s_;
};
