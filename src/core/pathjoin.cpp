/*
 * Joins folder and name as plain text: "/" with "a.jpg" gives "/a.jpg", not "//a.jpg".
 */
#include "core/pathjoin.h"

#include <QDir>

QChar nativeSeparator() { return QDir::separator(); }

QString joinPath(const QString &directory, const QString &fileName, QChar separator)
{
    if (directory.endsWith(separator))
        return directory + fileName;
    return directory + separator + fileName;
}
