// The media module's entry point.
#include "platform/media/fluidsynthbackend.h"
#include "platform/media/playbinbackend.h"
#include "platform/media/qtmediabackend.h"

extern "C" Q_DECL_EXPORT MediaBackend *tarnivoxCreateMediaBackend(MediaFileKind kind)
{
    switch (kind) {
    case MediaFileKind::Midi: return new FluidSynthBackend;
    case MediaFileKind::Wave: return new PlaybinBackend;
    case MediaFileKind::Other: break;
    }
    // Reached for Other and for a value outside the three kinds, so the caller gets a backend
    // whatever it passes.
    return new QtMediaBackend;
}
