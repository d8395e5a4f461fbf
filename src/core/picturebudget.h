#pragma once

#include <QSize>
#include <QtGlobal>

// How much memory one picture may take, and what that allows a decoder to
// make of it. Every decoder asks here before it allocates pixels.
//
// The budget is an eighth of the machine's physical memory, never more than
// 512 MiB and never less than 64 MiB: a single picture then cannot starve
// the rest of the desktop, and a photo of 24 megapixels (96 MB of pixels)
// still shows whole on any machine that runs a desktop at all.
namespace picturebudget {

constexpr qint64 kCeilingBytes = qint64(512) << 20;
constexpr qint64 kFloorBytes = qint64(64) << 20;
constexpr int kBytesPerPixel = 4;  // every picture is shown from 32-bit pixels

// The budget for a machine with this much physical memory (0: unknown).
qint64 forPhysicalMemory(qint64 physicalBytes);

// Whether a picture of this size fits the budget as 32-bit pixels.
bool fits(const QSize &size, qint64 budgetBytes);

// The largest size of the same shape, no larger than `size`, that holds at
// most `maxPixels` pixels (at least 1 x 1).
QSize shrunkTo(const QSize &size, qint64 maxPixels);

}  // namespace picturebudget
