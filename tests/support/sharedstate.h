#pragma once

#include "core/appstate.h"
#include "core/featurecontext.h"

// The paths and flags the features share, as a feature sees them: tests set
// them up the way a feature before the one under test would have left them.
inline AppState &sharedState(FeatureContext &context) { return context.shared(); }
