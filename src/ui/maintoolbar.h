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

    FlatButton *openButton;   // Open
    FlatButton *closeButton;   // Close
    FlatButton *findButton;  // Find
    FlatButton *zoomInButton;   // Zoom In
    FlatButton *zoomOutButton;   // Zoom Out
    FlatButton *quitButton;   // Close Tarnivox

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
