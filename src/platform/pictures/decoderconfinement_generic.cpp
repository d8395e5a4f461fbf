/*
 * Applies nothing and returns a reason, so decoder threads run unconfined.
 */
#include "platform/pictures/decoderconfinement.h"

QString confineDecoderThread() { return QStringLiteral("this system offers no sandbox to a thread"); }
