#pragma once

#include "core/mainwindowstate.h"

#include <QWidget>

class FlatButton;
class TwipsGeometry;

// The main window's flat toolbar. It shows a ToolbarState and reports clicks.
class MainToolbar : public QWidget {
    Q_OBJECT
public:
    MainToolbar(const TwipsGeometry &geometry, QWidget *parent = nullptr);

    void setState(const ToolbarState &state);

    FlatButton *VexlorOff97Button1;   // Open
    FlatButton *VexlorOff97Button5;   // Close
    FlatButton *VexlorOff97Button12;  // Find
    FlatButton *VexlorOff97Button2;   // Zoom In
    FlatButton *VexlorOff97Button3;   // Zoom Out
    FlatButton *VexlorOff97Button9;   // Close Tarnivox

signals:
    void openClicked();
    void closeClicked();
    void findClicked();
    void zoomInClicked();
    void zoomOutClicked();
    void quitClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<int> separatorsPx_;
};
