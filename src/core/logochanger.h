#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <array>

class QThread;
class Session;

// The logo changer: the panel on the Image tab that puts the picture chosen
// in the image browser in place of one of the three logos Windows shows at
// start-up, shut-down and turn-off, and backs the three up to drive C's root
// and restores them from there.
class LogoChanger {
public:
    enum class Screen { Startup, Shutdown, TurnOff };
    static constexpr int kOpenTop = 100;
    static constexpr int kClosedTop = 6000;
    static constexpr std::array<Screen, 3> kScreens{Screen::Startup, Screen::Shutdown, Screen::TurnOff};

    explicit LogoChanger(Session &session) : s_(session) {}
    // Waits for copies still being made (logo files are small).
    ~LogoChanger();

    // "Logo Change Menu" in the File menu: opens the panel on the Image tab.
    void LCM_Click();
    // Option5, Option4, Option3: the screen chosen; its logo is previewed.
    void optionClicked(Screen screen);
    void applyChange();  // SSCommand12
    void backup();       // SSCommand10
    void restore();      // SSCommand5
    void close();        // SSCommand11

    QString logoFile(Screen screen) const;
    QString backupFile(Screen screen) const;
    // Why the logo files may not be touched now (no usable drive C, or no
    // Windows directory inside it), or empty when they may.
    QString unusableReason() const;

private:
    struct Copy {
        QString from;
        QString to;
    };
    // Makes the copies in order on a thread of their own; then says
    // "Success" with the text when all were made, otherwise names what was
    // written and what was not, and why. A command while copies are being
    // made does nothing.
    void copyAll(const QList<Copy> &copies, const QString &successText, const QString &done);
    bool refuseWhenUnusable();

    Session &s_;
    QPointer<QThread> copying_;
};
