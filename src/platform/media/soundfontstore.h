#pragma once

#include <QString>

extern "C" {
#include <fluidsynth.h>
}

// The General MIDI soundfont, loaded once for the whole program and shared
// by every synthesizer: loading it takes up to a second and a half and as
// much memory as the file is large. The first caller loads it; callers at
// the same time wait for that load. Call it from a worker thread only.
class SoundFontStore {
public:
    // The shared soundfont, or nothing with the reason.
    static fluid_sfont_t *soundFont(QString *error);

    // The first General MIDI soundfont found: $TARNIVOX_SOUNDFONT, then the
    // usual soundfont folders. Empty when there is none.
    static QString findSoundFont();
};
