#include "core/logochanger.h"

#include "core/fileoperations.h"
#include "core/nativepath.h"
#include "core/session.h"
#include "platform/messages.h"

#include <QStringList>

namespace {

QString appliedMessage(LogoChanger::Screen screen)
{
    switch (screen) {
    case LogoChanger::Screen::Startup:
        return QStringLiteral("The startup logo has been changed and if the image has proper format it will show on next boot-up.");
    case LogoChanger::Screen::Shutdown:
        return QStringLiteral("The shutdown logo has been changed and if the image has proper format it will show on next shut-down.");
    case LogoChanger::Screen::TurnOff:
        return QStringLiteral("The turn-off logo has been changed and if the image has proper format it will show on next shut-down.");
    }
    return {};
}

// A copy that did not happen, for the message that follows.
void copyNoting(const QString &from, const QString &to, QStringList *failures)
{
    if (const fileops::Result result = fileops::copyFile(from, to); !result.ok)
        failures->append(QStringLiteral("%1: %2").arg(nativepath::displayName(from), result.error));
}

}  // namespace

QString LogoChanger::logoFile(Screen screen) const
{
    switch (screen) {
    case Screen::Startup: return s_.settingsFile(QStringLiteral("logo.sys"));
    case Screen::Shutdown: return s_.state_.windowsDir + QStringLiteral("logow.sys");
    case Screen::TurnOff: return s_.state_.windowsDir + QStringLiteral("logos.sys");
    }
    return {};
}

QString LogoChanger::backupFile(Screen screen) const
{
    return s_.settingsFile(QStringLiteral("backup%1.bmp").arg(static_cast<int>(screen) + 1));
}

void LogoChanger::LCM_Click()
{
    MainWindowState &w = s_.window_;
    if (w.currentTab != 0)
        s_.setCurrentTab(0);
    if (w.frame17Top == kOpenTop)
        w.frame17Visible = false;
    w.logoPanelTop = kOpenTop;
    w.logoPreviewPath = logoFile(Screen::Shutdown);
    ++w.logoPreviewLoads;
    emit s_.windowChanged();
}

void LogoChanger::optionClicked(Screen screen)
{
    s_.window_.logoScreen = static_cast<int>(screen);
    s_.window_.logoPreviewPath = logoFile(screen);
    ++s_.window_.logoPreviewLoads;
    emit s_.windowChanged();
}

void LogoChanger::applyChange()
{
    const auto screen = static_cast<Screen>(s_.window_.logoScreen);
    QStringList failures;
    copyNoting(s_.state_.imagePath, logoFile(screen), &failures);
    showSuccess(appliedMessage(screen), failures);
}

void LogoChanger::backup()
{
    QStringList failures;
    for (Screen screen : kScreens)
        copyNoting(logoFile(screen), backupFile(screen), &failures);
    showSuccess(QStringLiteral("All logo files have been backed up in the root directory as backup(1,2,3).bmp"), failures);
}

void LogoChanger::restore()
{
    QStringList failures;
    for (Screen screen : kScreens)
        copyNoting(backupFile(screen), logoFile(screen), &failures);
    showSuccess(QStringLiteral("All logo files have been restored to last previous state"), failures);
}

void LogoChanger::close()
{
    s_.window_.logoPanelTop = kClosedTop;
    s_.window_.frame17Visible = true;
    emit s_.windowChanged();
}

void LogoChanger::showSuccess(const QString &text, const QStringList &failures)
{
    // Success only when every copy was made; otherwise say which were not.
    if (failures.isEmpty()) {
        s_.ports_.messages.show(text, QStringLiteral("Success"), MessageIcon::Information);
        return;
    }
    s_.ports_.messages.show(QStringLiteral("Not every file could be copied; nothing else was changed.\n\n%1")
                                .arg(failures.join(QLatin1Char('\n'))),
                            Session::kAppTitle, MessageIcon::Warning);
}
