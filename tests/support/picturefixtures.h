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
// shape, filled and without outline, over the middle half: in a 1000 x
// 500-unit frame for Windows metafiles; a rounded rectangle's corners are a
// fifth of its width across.
enum class Shape { Rectangle, Ellipse, RoundedRectangle };
QByteArray placeableWmf(int unitsPerInch = 1000, Shape shape = Shape::Rectangle);
// Without a window, the bounds of its drawing make its frame.
QByteArray plainWmf(bool withWindow = true, Shape shape = Shape::Rectangle);
QByteArray emf(Shape shape = Shape::Rectangle);
// A metafile that takes long to draw: full-frame ellipses at the largest
// size a drawing is made.
QByteArray slowWmf(int ellipses);
// Black text, "HHHH", in a font the system maps Helvetica to.
QByteArray textWmf();
// A 1-bit bitmap whose two colours are red (top half) and blue (bottom).
QByteArray oneBitColourBmp(int width = 64, int height = 32);
// An OS/2 bitmap, red over blue: a 12-byte (core) or 64-byte header, with a
// palette for 1 to 8 bits (3 or 4 bytes a colour) or 24-bit pixels.
QByteArray os2Bmp(int headerSize, int bits, int width = 40, int height = 20);
// A JPEG (red left, blue right) carrying the given JPEG as its EXIF thumbnail.
QByteArray jpegWithThumbnail(int width, int height, const QByteArray &thumbnail);
// The given JPEG with the given JPEG put in as its EXIF thumbnail.
QByteArray jpegWithThumbnail(const QByteArray &picture, const QByteArray &thumbnail);
QByteArray solidJpeg(int width, int height, const QColor &colour);
// A header that claims a huge picture and no data to fill it.
QByteArray bmpClaiming(int width, int height);
QByteArray jpegClaiming(int width, int height);

}  // namespace fixtures
