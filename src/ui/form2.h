#pragma once

#include <QWidget>

class QAction;
class QMenu;
class Tray;

// The tray window: never shown, it holds the tray icon and its menu. The
// icon is added when the window is made and removed when it closes.
class Form2 : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTip = QStringLiteral("Tarnivox Remote");

    explicit Form2(Tray &tray, QWidget *parent = nullptr);
    ~Form2() override;

    // Whether the icon is in a notification area: without one, shrinking to
    // the tray would leave no way back to the window.
    bool hasIcon() const { return hasIcon_; }

    QMenu *mnubar;  // "Popupmenu"
    QAction *HM, *SM, *CenterWindow, *Q;

signals:
    // A double click on the icon: the main window to the front, if it is shown.
    void frontRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Tray &tray_;
    bool hasIcon_ = false;
};
