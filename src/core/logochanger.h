#pragma once

#include "fs/beneath.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>

class FeatureContext;
class ImageViewer;
class QThread;

// The logo changer: the panel on the Image tab that puts the picture chosen
// in the image browser in place of one of the three logos Windows shows at
// start-up, shut-down and turn-off, and backs the three up to drive C's root
// and restores them from there. It owns its panel's state and says when it
// changed; the panel covers the viewer's in-tab panel while it is open.
class LogoChanger : public QObject {
    Q_OBJECT
public:
    enum class Screen { Startup, Shutdown, TurnOff };
    static constexpr int kOpenTop = 100;
    static constexpr int kClosedTop = 6000;
    static constexpr std::array<Screen, 3> kScreens{Screen::Startup, Screen::Shutdown, Screen::TurnOff};

    // The panel's place (open at kOpenTop), the screen chosen in it, and the
    // logo file it previews, read afresh at each of the loads counted here.
    struct State {
        int top = kClosedTop;
        Screen screen = Screen::Shutdown;
        QString previewPath;
        int previewLoads = 0;
    };

    LogoChanger(FeatureContext &context, ImageViewer &viewer) : context_(context), viewer_(viewer) {}
    // Waits for copies still being made (logo files are small).
    ~LogoChanger() override;

    const State &state() const { return state_; }

    // "Logo Change Menu" in the File menu: opens the panel on the Image tab.
    void openPanel();
    // startupOption, shutdownOption, turnOffOption: the screen chosen; its logo is previewed.
    void optionClicked(Screen screen);
    void applyChange();  // applyButton
    void backup();       // backupButton
    void restore();      // restoreButton
    void close();        // closePanelButton

    // Where each file lies in drive C; every write goes there through no
    // link and no "..". Valid when unusableReason() is empty.
    beneath::Place logoPlace(Screen screen) const;
    beneath::Place backupPlace(Screen screen) const;
    // The logo file as a path, for its preview.
    QString logoFile(Screen screen) const;
    // Why the logo files may not be touched now (no usable drive C, or no
    // Windows directory inside it), or empty when they may.
    QString unusableReason() const;

signals:
    void changed();

private:
    struct Copy {
        QString from;
        beneath::Place to;
    };
    // Makes the copies in order on a thread of their own; then says
    // "Success" with the text when all were made, otherwise names what was
    // written and what was not, and why. A command while copies are being
    // made does nothing.
    void copyAll(const QList<Copy> &copies, const QString &successText, const QString &done);
    bool refuseWhenUnusable();

    FeatureContext &context_;
    ImageViewer &viewer_;
    State state_;
    QPointer<QThread> copying_;
};
