// libFuzzer target over the program's side of the metafile helper's reply:
// the frame length it announces and the drawing it carries. The helper
// draws users' files with old libraries, so what it writes back is read as
// carefully as a file. Besides memory errors and undefined behaviour, a
// finding is a drawing accepted whose pixels are not what its size says.
#include "platform/pictures/metafilewire.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray reply(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<quint64> length = announcedFrameLength(reply);
    if (bool(length) != (size >= 8)) {
        std::fprintf(stderr, "==ERROR: a frame length read from too few bytes, or missed\n");
        std::abort();
    }
    const std::optional<Picture> picture = readDrawingReply(reply);
    if (picture && !picture->image.isNull()
        && qint64(picture->image.width()) * picture->image.height() * 4 + 8 > qint64(size)) {
        std::fprintf(stderr, "==ERROR: a drawing larger than the reply that carried it\n");
        std::abort();
    }
    return 0;
}
