#pragma once

#include <QString>

// Whether this machine has anywhere for the players to send sound: a sound
// server they can reach (PulseAudio, or PipeWire's PulseAudio service, as
// $PULSE_SERVER or the user's runtime folder names it) or a sound card.
// Connecting to a server's socket is quick, but it is still a device: ask
// from a worker thread.
bool soundOutputReachable();

// Whether the machine has a sound card of its own (where a server is absent,
// the players still have somewhere to play).
bool soundCardPresent();

// The sentence that tells a person why every player is silent.
inline const QString kSoundOffText = QStringLiteral(
    "Sound is off: no sound server or sound card was found. Music, sound and video play silently.");
