#pragma once

#include <QTest>

// What a test needs from the machine: the test display and the sound server
// that scripts/test.sh starts, the window manager (openbox) that
// scripts/install-deps.sh installs. Without it the check cannot run. On a
// developer's machine that is a skip, and CTest lists the test as skipped,
// not passed (tests/support/runtest.sh). In continuous integration
// (CI=true), which always provides them, it is a failure: a check that
// silently did not run there would pass for one that did.
namespace needs {
inline bool inContinuousIntegration() { return qEnvironmentVariable("CI") == QLatin1String("true"); }
}  // namespace needs

#define TARNIVOX_NEED(condition, what)                                              \
    do {                                                                            \
        if (!(condition)) {                                                         \
            if (needs::inContinuousIntegration())                                   \
                QFAIL("no " what " (CI=true, where there must be): the check cannot run"); \
            QSKIP("no " what ": run the tests through scripts/test.sh");             \
        }                                                                           \
    } while (false)
