// A media module left from another build: its interface differs from the
// program's, and anything else of it must not be called.
#include <QtGlobal>
#include <cstdlib>

extern "C" Q_DECL_EXPORT const char *tarnivoxMediaInterface() { return "0.9-another-build"; }
extern "C" Q_DECL_EXPORT void *tarnivoxCreateMediaBackend(int) { std::abort(); }
extern "C" Q_DECL_EXPORT void tarnivoxWarmMediaBackends() { std::abort(); }
