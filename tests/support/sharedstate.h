#pragma once

#include "core/featurecontext.h"
#include "core/mediakind.h"

// A kind's current file, named the way a feature names it: tests set up what
// a feature before the one under test would have left.
inline void setCurrentFile(FeatureContext &context, MediaKind kind, const QString &path)
{
    context.setCurrentFile(kind, path);
}
