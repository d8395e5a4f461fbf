/*
 * Launches programs detached, so they keep running after this one ends.
 */
#include "platform/processstarter.h"

#include <QProcess>

bool ProcessStarter::start(const QString &program, const QStringList &arguments)
{
    // True means that the program was started, not that it succeeded.
    return QProcess::startDetached(program, arguments);
}
