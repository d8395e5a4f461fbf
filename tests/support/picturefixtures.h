#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSize>

// Small pictures of every kind the program reads, made here byte by byte or
// with Qt's writers, for the tests and as seeds for the fuzzer.
namespace fixtures {

// A width x height picture, left half red, right half blue.
QByteArray bmp(int width = 100, int height = 50);
QByteArray packedDib(int width = 100, int height = 50);
QByteArray jpeg(int width = 100, int height = 50, int quality = 90);
// A JPEG whose EXIF data says: turn a quarter clockwise to show it.
QByteArray jpegRotated90(int width = 100, int height = 50);
// Frames of solid colours, each shown for the given time.
QByteArray gif(int width, int height, const QList<QColor> &frames, int delayCentiseconds = 10);
// An icon (or cursor) holding the given square sizes, in that order.
QByteArray icon(const QList<int> &sizes, bool cursor = false);
// Metafiles 1440 x 720 twips (96 x 48 pixels at 15 twips a pixel) with a red
// rectangle over the middle half.
// A red rectangle in a 1000 x 500-unit frame.
QByteArray placeableWmf(int unitsPerInch = 1000);
// Without a window, only drawing it tells its size.
QByteArray plainWmf(bool withWindow = true);
QByteArray emf();
// A header that claims a huge picture and no data to fill it.
QByteArray bmpClaiming(int width, int height);
QByteArray jpegClaiming(int width, int height);

}  // namespace fixtures
