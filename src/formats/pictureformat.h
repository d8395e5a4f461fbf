#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QSizeF>
#include <optional>

// The kinds of picture the program reads, told apart by their first bytes,
// whatever the file's name says.
enum class PictureFormat { Unknown, Bmp, PackedDib, Gif, Jpeg, Wmf, PlaceableWmf, Emf, Icon, Cursor };

PictureFormat detectPictureFormat(QByteArrayView head);

// The largest picture the program decodes, in pixels. Checked on the size a
// file's header declares, before anything is allocated for it.
constexpr qint64 kMaxPicturePixels = qint64(256) * 1024 * 1024;
bool withinPixelLimit(const QSize &size);

// The size a bitmap's or GIF's header declares, to check before decoding.
std::optional<QSize> declaredPictureSize(QByteArrayView bytes);

// Whether a bitmap's bytes could hold the pixels its header declares:
// uncompressed rows must be in the file, run-length data can cover at most
// 16384 pixels a byte. Other kinds pass. `fileSize`: the whole file's, when
// `bytes` holds only its head (-1: they are the whole file).
bool bitmapDataPlausible(QByteArrayView bytes, qint64 fileSize = -1);

// Whether a Windows metafile's header promises no record longer than the
// file itself: libwmf allocates what the header says before it reads a
// record, so a damaged header could make it ask for gigabytes.
bool wmfHeaderFitsFile(QByteArrayView bytes);

// An enhanced metafile made safe for libemf2svg: its header record must lie
// within the file, and its description, which nothing draws and which the
// library reads without checking, is dropped; rounded rectangles' corners
// are given as the library reads them. Nothing when the header cannot be
// made to fit.
std::optional<QByteArray> emfForRendering(QByteArrayView bytes);

// A metafile's own size in twips from its header: a placeable WMF's bounding
// box at its units per inch, an EMF's frame in hundredths of a millimetre.
// Nothing for other files, or for a plain WMF, whose header has no size.
std::optional<QSizeF> metafileHeaderTwips(QByteArrayView bytes);

// A device-independent bitmap without its file header, given the 14-byte
// header a .bmp file starts with, so a bitmap reader takes it.
std::optional<QByteArray> packedDibAsBmp(QByteArrayView bytes);

// The position of the largest image in an icon or cursor file's directory,
// by area (an entry's 0 means 256 pixels), the first of equals.
std::optional<int> largestIconEntry(QByteArrayView bytes);
