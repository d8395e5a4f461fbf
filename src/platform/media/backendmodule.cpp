// The media module's entry point.
#include "platform/media/fluidsynthbackend.h"
#include "platform/media/qtmediabackend.h"

extern "C" Q_DECL_EXPORT MediaBackend *tarnivoxCreateMediaBackend(bool midi)
{
    if (midi)
        return new FluidSynthBackend;
    return new QtMediaBackend;
}
