#pragma once

#include <QWidget>

class QAction;
class QMenu;
class Tray;

// The tray window: never shown, it holds the tray icon and its menu. The
// icon is added when the window is made and removed when it closes.
class TrayIconWindow : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTip = QStringLiteral("Tarnivox Remote");

    explicit TrayIconWindow(Tray &tray, QWidget *parent = nullptr);
    ~TrayIconWindow() override;

    // Whether the icon is in a notification area: without one, shrinking to
    // the tray would leave no way back to the window.
    bool hasIcon() const { return hasIcon_; }

    QMenu *trayMenu;  // "Popupmenu"
    QAction *shrinkAction, *restoreAction, *centreWindowItem, *closeAction;

signals:
    // A double click on the icon: the main window to the front, if it is shown.
    void frontRequested();
    // The notification area went away or came back: hasIcon() says which.
    void iconPlaceChanged();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Tray &tray_;
    bool hasIcon_ = false;
};
