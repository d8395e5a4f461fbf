#include "core/commandline.h"
#include "core/nativepath.h"
#include "core/session.h"
#include "platform/envdrivec.h"
#include "platform/filepictureloader.h"
#include "platform/qtmessages.h"
#include "platform/qtscreen.h"
#include "platform/storagedrives.h"
#include "ui/program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);  // takes its own options out of argv
    QApplication::setApplicationName(QStringLiteral("Tarnivox"));
    QApplication::setQuitOnLastWindowClosed(false);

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
    Session session(Ports{screen, messages, driveC, pictures}, argumentText(arguments));
    Program program(session, screen, drives, pictures);
    program.start();
    return QApplication::exec();
}
