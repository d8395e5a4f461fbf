#pragma once

#include <QChar>
#include <QString>

// The native directory separator: "\" on Windows, "/" elsewhere.
QChar nativeSeparator();

// A full path from a directory as the lists report it (no trailing separator
// except at a root) and a file name: one separator between them unless the
// directory already ends in one.
QString joinPath(const QString &directory, const QString &fileName, QChar separator = nativeSeparator());
