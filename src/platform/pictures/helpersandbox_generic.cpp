/*
 * Fallback without confinement: both functions only report that nothing was applied.
 */
#include "platform/pictures/helpersandbox.h"

bool leaveNetwork() { return false; }

QString confineHelper() { return QStringLiteral("this system offers no sandbox to the metafile helper"); }
