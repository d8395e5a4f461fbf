#pragma once

#include "core/ports/pictureloader.h"

#include <functional>

// The decoders of pictures held in memory (libjpeg and the EXIF reader,
// giflib, Qt's readers for bitmaps, icons and cursors) run on decoder
// threads that confine themselves before their first decode, so that a
// picture that takes over a decoder can open no file, write none, connect
// nowhere and start nothing:
// - no new privileges for the thread;
// - Landlock: no file-system access at all, no TCP, no abstract socket, no
//   signal to another process;
// - a seccomp filter that allows what decoding needs (memory that is never
//   executable, reading what is already open, writing to the standard
//   streams, time, locks) and answers any other system call with EPERM,
//   which the decoder meets as an ordinary failure: the picture is
//   unreadable, the program goes on.
// Both apply to the decoder thread alone: the window's thread and the
// others keep their rights. Qt's image plugins are loaded before; the
// file's bytes are read by the caller and handed over.
//
// The decoder threads are threads of Qt's global pool that never return to
// it: Qt then scales and converts on them without starting helper threads
// of its own, which would inherit the filter and later serve others.
//
// Where the kernel offers neither Landlock nor seccomp the threads decode
// unconfined and say so once on standard error. TARNIVOX_UNCONFINED=1
// decodes on the calling thread as before, for measuring what the
// confinement costs; it too is said once.

// Runs `work` on a confined decoder thread with the caller's picture memory
// budget, and waits for it. A decoder thread's own call runs at once.
// False (and `work` not run) once the decoder threads have ended, when the
// program is ending.
bool runConfined(const std::function<void()> &work);

// For a decode that pays to split in two: runs `own` on the calling thread
// and `beside` at the same time on another decoder thread, when one is idle,
// and returns when both have run. With no idle thread `beside` runs after
// `own`, on the calling thread. Called from a decoder thread or, when the
// decoders run unconfined, from any.
void runSideBySide(const std::function<void()> &own, const std::function<void()> &beside);

// The same for a decode: a picture that could not be decoded there is
// unreadable.
Picture decodeConfined(const std::function<Picture()> &decode);

// Whether the calling thread is a decoder thread.
bool onDecoderThread();

// Confines the calling thread as described above. Returns what could not be
// applied ("" when everything was).
QString confineDecoderThread();
