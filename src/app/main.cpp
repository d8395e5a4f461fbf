#include "core/backgroundlisting.h"
#include "core/commandline.h"
#include "core/dirlistmodel.h"
#include "core/mediakind.h"
#include "core/pathjoin.h"
#include "core/helpandversion.h"
#include "fs/nativepath.h"
#include "core/session.h"
#include "platform/envdrivec.h"
#include "platform/exitsignals.h"
#include "platform/filepictureloader.h"
#include "platform/picturescheduler.h"
#include "platform/processstarter.h"
#include "platform/qtmessages.h"
#include "platform/qtscreen.h"
#include "platform/soundoutput.h"
#include "platform/storagedrives.h"
#include "platform/systemmediadevice.h"
#include "platform/systemtexteditor.h"
#include "platform/systemtrash.h"
#include "platform/systemtray.h"
#include "platform/threadroom.h"
#include "ui/controls/programstyle.h"
#include "ui/mainwindow.h"
#include "ui/program.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace {

// The folder every browser list shows at start, read while the window system
// starts: the lists then show it in their first frames. A large folder's
// entries are kept in drive C for the next start.
void readStartFolderAhead(const QString &driveC)
{
    QList<PatternList> patterns;
    for (const QString &pattern : listPatternsAtStart())
        patterns.append(PatternList(pattern));
    const QString kept = driveC.isEmpty() ? QString() : joinPath(driveC, QStringLiteral("startlist.dat"));
    BackgroundListing::readAhead(normalisedFolder(QDir::currentPath()), patterns, kept);
}

// GStreamer keeps the list of its plugins in a cache file, in ~/.cache unless
// told otherwise: the program writes only in drive C, and the cache goes into
// its Windows directory's temp folder (made by GStreamer, 1.2 MB; a new drive
// C costs the media libraries' first start a third of a second, on a worker).
// Set before the media libraries start.
void keepMediaLibraryCacheInDriveC(const QString &driveC)
{
    if (!qEnvironmentVariableIsEmpty("GST_REGISTRY_1_0") || !qEnvironmentVariableIsEmpty("GST_REGISTRY"))
        return;  // the person's own choice
    if (driveC.isEmpty())
        return;
    const QString temp = joinPath(joinPath(driveC, QStringLiteral("windows")), QStringLiteral("temp"));
    qputenv("GST_REGISTRY_1_0", nativepath::toNative(joinPath(temp, QStringLiteral("gstreamer-1.0-registry.bin"))));
}

// The program from its first window to the end of its exit sequence; every
// window, player and helper is gone when it returns.
int run(int argc, char *argv[])
{
    ExitSignals::ignoreBrokenPipes();
    // Found once: where the home folder is unset, finding it asks the user database.
    const QString driveCFolder = EnvDriveC().location();
    readStartFolderAhead(driveCFolder);
    // GStreamer plays where there is no sound card; the FFmpeg backend does not.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    keepMediaLibraryCacheInDriveC(driveCFolder);
    // The whole command line is one file path: Qt is shown none of it, so
    // that a name like "Trip -title Paris.jpg" keeps its "-title". Qt's own
    // settings come from its environment variables instead.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnivox"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(new ProgramStyle);  // before the first widget
    // Asked to end by a signal (a logout, kill, Ctrl+C in a terminal), the
    // program ends as File > Close ends it.
    ExitSignals endSignals;

    // The arguments as the file system spells them, so that a file name that
    // is not valid UTF-8 still names its file.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(nativepath::fromNative(QByteArray(argv[i])));

    QtScreen screen;
    QtMessages messages;
    EnvDriveC driveC;
    StorageDrives drives;
    FilePictureLoader pictures;
    PictureSchedulers pictureQueues(pictures);
    SystemMediaDevice musicDevice, soundDevice, videoDevice;
    ProcessStarter programs;
    SystemTextEditor editor(programs);
    SystemTray tray;
    SystemTrash trash;
    Session session(Ports{screen, messages, driveC, pictures, musicDevice, soundDevice, videoDevice, editor, trash},
                    argumentText(arguments));
    Program program(session, screen, drives, pictureQueues, tray);
    QObject::connect(&endSignals, &ExitSignals::endRequested, &program, &Program::exit);
    // A video's window keeps above the main window.
    for (SystemMediaDevice *device : {&musicDevice, &soundDevice, &videoDevice})
        device->setWindowOwner([&program]() -> QWindow * {
            QWidget *main = program.mainWindow();
            if (!main)
                return nullptr;
            main->winId();  // its window exists before it first shows
            return main->windowHandle();
        });
    // Told once, when the first play finds nowhere to send sound.
    SystemMediaDevice::setSoundOffNotice([&program] { program.tellSoundIsOff(kSoundOffText); });
    program.start();
    // The media libraries are readied on a worker once the window has shown,
    // so that the first sound or video opened does not wait for them; the
    // start folder's kept names are confirmed then too.
    QTimer::singleShot(300, [] {
        BackgroundListing::windowHasShown();
        SystemMediaDevice::warmUp();
    });
    const int status = program.exiting() ? 0 : QApplication::exec();  // exiting: asked to end while it started
    SystemMediaDevice::setSoundOffNotice({});
    return status;
}

}  // namespace

int main(int argc, char *argv[])
{
    // Answered before the window system is touched: no display is needed.
    if (const std::optional<QByteArray> text = helpOrVersionText(argc, argv)) {
        std::fwrite(text->constData(), 1, static_cast<std::size_t>(text->size()), stdout);
        return 0;
    }
    // Refused before the window system is touched: a window whose painting
    // cannot start its threads would freeze for good.
    std::optional<QString> reason = tooFewThreads();
    if (!reason)
        reason = tooLittleAddressSpace();
    if (reason) {
        const QByteArray text = reason->toLocal8Bit() + '\n';
        std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
        return 1;
    }
    keepFewMemoryPoolsUnderALimit();
    const int status = run(argc, argv);
    ExitSignals::endAsSignalled();
    return status;
}
