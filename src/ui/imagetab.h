#pragma once

#include <QWidget>

class BrowserPane;
class Drives;
class TwipsGeometry;

// The "Image" page: drive, folder and file lists for still images.
class ImageTab : public QWidget {
    Q_OBJECT
public:
    ImageTab(const TwipsGeometry &geometry, Drives &drives, QWidget *parent = nullptr);

    BrowserPane *browser;
};
