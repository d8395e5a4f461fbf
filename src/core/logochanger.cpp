/*
 * Copies the chosen picture over one of three logo files, or all three logos to and from backups
 * in drive C's root. Each of these commands first asks refuseWhenUnusable(), then gives copyAll()
 * a list of sources and destinations. The copying runs on a second thread, and the outcome is
 * reported on the object's own. Meanwhile copying_ turns further copies away and lets the
 * destructor wait.
 */
#include "core/logochanger.h"

#include "core/appstate.h"
#include "core/featurecontext.h"
#include "core/imageviewer.h"
#include "core/mainwindowstate.h"
#include "core/pathjoin.h"
#include "core/windowsfolder.h"
#include "fs/fileoperations.h"
#include "fs/nativepath.h"
#include "core/ports/messages.h"

#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <memory>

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

QString nameOf(const QString &path) { return nativepath::displayName(beneath::placeOfPath(path).relative); }

// A path below drive C, "/"-separated.
QString below(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

}  // namespace

// The start-up logo lies in the root, the other two in the Windows folder: "WINDOWS" gives
// WINDOWS/logow.sys. When that folder isn't found inside drive C the names fall to the root, so
// the commands that write check unusableReason() first.
beneath::Place LogoChanger::logoPlace(Screen screen) const
{
    const QString windows = windowsFolderInDriveC(context_.driveC(), context_.shared().windowsDir).value_or(QString());
    switch (screen) {
    case Screen::Startup: return {context_.driveC(), QStringLiteral("logo.sys")};
    case Screen::Shutdown: return {context_.driveC(), below(windows, QStringLiteral("logow.sys"))};
    case Screen::TurnOff: return {context_.driveC(), below(windows, QStringLiteral("logos.sys"))};
    }
    return {};
}

// The number is the enumerator's value plus one: Startup gives backup1.bmp, TurnOff backup3.bmp.
// Reordering Screen would make restore() put existing backups over the wrong logos.
beneath::Place LogoChanger::backupPlace(Screen screen) const
{
    return {context_.driveC(), QStringLiteral("backup%1.bmp").arg(static_cast<int>(screen) + 1)};
}

QString LogoChanger::logoFile(Screen screen) const
{
    const beneath::Place place = logoPlace(screen);
    return place.folder.isEmpty() ? QString() : joinPath(place.folder, place.relative);
}

void LogoChanger::openPanel()
{
    const FeatureContext::Update update(context_);
    if (context_.window().currentTab != 0)
        context_.setCurrentTab(0);
    viewer_.coverInTabPanel();
    state_.top = kOpenTop;
    state_.previewPath = logoFile(Screen::Shutdown);
    // Counted up even when the path is the same, because the file behind it may have been replaced
    // since the last preview.
    ++state_.previewLoads;
    emit changed();
}

void LogoChanger::optionClicked(Screen screen)
{
    state_.screen = screen;
    state_.previewPath = logoFile(screen);
    ++state_.previewLoads;
    emit changed();
}

// The first check that fails gives the reason. An absolute directory outside drive C gets its own
// message, while a relative name that isn't found goes on to the last check. "C:" is tested by
// hand because QFileInfo doesn't take it as absolute on every platform.
QString LogoChanger::unusableReason() const
{
    const QString driveC = context_.driveC();
    if (driveC.isEmpty() || !QFileInfo(driveC).isDir())
        return QStringLiteral("drive C cannot be used");
    const QString windows = context_.shared().windowsDir;
    if (windows.trimmed().isEmpty())
        return QStringLiteral("windir.cfg names no Windows directory");
    const QString shown = nativepath::displayName(windows);
    // Only drive C's own Windows directory: never a folder elsewhere that a
    // line in windir.cfg happens to name.
    const bool absolute = QFileInfo(windows).isAbsolute() || windows.startsWith(QLatin1String("C:"), Qt::CaseInsensitive);
    const std::optional<QString> inside = windowsFolderInDriveC(driveC, windows);
    if (absolute && !inside)
        return QStringLiteral("the Windows directory in windir.cfg, \"%1\", is not inside drive C (%2)")
            .arg(shown, nativepath::displayName(driveC));
    if (!inside || !QFileInfo(joinPath(driveC, *inside)).isDir())
        return QStringLiteral("the Windows directory in windir.cfg, \"%1\", is not a folder").arg(shown);
    return {};
}

bool LogoChanger::refuseWhenUnusable()
{
    const QString why = unusableReason();
    if (why.isEmpty())
        return false;
    context_.messages().show(QStringLiteral("The logo files were left alone: %1.").arg(why), kAppTitle,
                            MessageIcon::Warning);
    return true;
}

void LogoChanger::applyChange()
{
    if (refuseWhenUnusable())
        return;
    copyAll({{context_.shared().currentFile(MediaKind::Image), logoPlace(state_.screen)}}, appliedMessage(state_.screen), QStringLiteral("changed"));
}

void LogoChanger::backup()
{
    if (refuseWhenUnusable())
        return;
    QList<Copy> copies;
    for (Screen screen : kScreens)
        copies.append({logoFile(screen), backupPlace(screen)});
    copyAll(copies, QStringLiteral("All logo files have been backed up in the root directory as backup(1,2,3).bmp"),
            QStringLiteral("backed up"));
}

void LogoChanger::restore()
{
    if (refuseWhenUnusable())
        return;
    QList<Copy> copies;
    for (Screen screen : kScreens)
        copies.append({joinPath(context_.driveC(), backupPlace(screen).relative), logoPlace(screen)});
    copyAll(copies, QStringLiteral("All logo files have been restored to last previous state"), QStringLiteral("restored"));
}

void LogoChanger::close()
{
    state_.top = kClosedTop;
    emit changed();
    viewer_.uncoverInTabPanel();
}

LogoChanger::~LogoChanger()
{
    // Waiting blocks this thread's event loop, so the finished handler, which would have called
    // deleteLater(), doesn't run any more. The thread is therefore deleted by hand, and nothing is
    // reported.
    if (copying_) {
        copying_->wait();
        delete copying_;
    }
}

void LogoChanger::copyAll(const QList<Copy> &copies, const QString &successText, const QString &done)
{
    if (copying_)
        return;
    // The worker only appends and the handler reads only after the thread has finished, so the
    // list needs no lock.
    auto results = std::make_shared<QList<fileops::Result>>();
    QThread *thread = QThread::create([copies, results] {
        // A failed copy doesn't stop the rest; each copy adds one result, which keeps
        // results->at(i) matched to copies[i].
        for (const Copy &copy : copies)
            results->append(fileops::copyFile(copy.from, copy.to));
    });
    copying_ = thread;
    // Connected before start(), so a quick finish isn't missed. With this as context the handler
    // is queued to the object's own thread, and is dropped if the object goes first.
    connect(thread, &QThread::finished, this, [this, thread, copies, results, successText, done] {
        thread->deleteLater();
        // Cleared before any message, so a command given while the message stands isn't turned
        // away.
        copying_ = nullptr;
        QStringList written;
        QStringList failed;
        for (qsizetype i = 0; i < copies.size(); ++i) {
            const Copy &copy = copies[i];
            const QString what = QStringLiteral("%1 (from %2)")
                                     .arg(nameOf(copy.to.relative), copy.from.isEmpty() ? QStringLiteral("no picture") : nameOf(copy.from));
            if (const fileops::Result &result = results->at(i); result.ok)
                written.append(what);
            else
                failed.append(QStringLiteral("%1: %2").arg(what, result.error));
        }
        // Success only when every copy was made; otherwise exactly what was
        // written and what was not.
        if (failed.isEmpty()) {
            context_.messages().show(successText, QStringLiteral("Success"), MessageIcon::Information);
            return;
        }
        // With done as "restored" and one of three copies failing, the text opens "Not every logo
        // file was restored.", then names the two written and the one not, with its error.
        QString text = written.isEmpty() ? QStringLiteral("No logo file was %1.").arg(done)
                                         : QStringLiteral("Not every logo file was %1.").arg(done);
        if (!written.isEmpty())
            text += QStringLiteral("\n\nWritten: %1.").arg(written.join(QStringLiteral(", ")));
        text += QStringLiteral("\n\nNot written:\n%1.").arg(failed.join(QStringLiteral(".\n")));
        context_.messages().show(text, kAppTitle, MessageIcon::Warning);
    });
    thread->start();
}
