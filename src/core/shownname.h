#pragma once

#include <QString>

// A file or folder name as a list shows it, on one line: stray bytes as
// U+FFFD (nativepath::displayName), and control characters, which would
// break the line or show as nothing, escaped as a shell would write them:
// "\n", "\t", "\r", others as "\x1b".
QString shownName(const QString &name);
