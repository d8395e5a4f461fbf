#pragma once

#include "core/mainwindowstate.h"

#include <QKeySequence>
#include <QList>
#include <QWidget>
#include <utility>

class FlatButton;
class QAction;
class TwipsGeometry;

// The main window's flat toolbar. It shows a ToolbarState and reports clicks.
class MainToolbar : public QWidget {
    Q_OBJECT
public:
    MainToolbar(const TwipsGeometry &geometry, QWidget *parent = nullptr);

    void setState(const ToolbarState &state);
    // The keys that press a button, the first of them shown in its tooltip.
    QList<QKeySequence> keysOf(const FlatButton *button) const;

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
    // Gives a button its keys: an action of the window that presses it while it is enabled.
    void addKeys(FlatButton *button, const QList<QKeySequence> &keys);
    void setTip(FlatButton *button, const QString &tip);

    QList<int> separatorsPx_;
    QList<std::pair<FlatButton *, QAction *>> keys_;
};
