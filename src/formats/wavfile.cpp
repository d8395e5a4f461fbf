/*
 * Walks a WAVE file's chunks up to the sound data and works out the playing time from the sizes
 * and rates they declare, so the sound itself need not be present.
 */
#include "formats/wavfile.h"

#include "formats/bytes.h"

#include <cstdint>

using namespace bytes;

std::optional<qint64> wavLengthMs(QByteArrayView b)
{
    if (b.size() < 12 || b.first(4) != "RIFF" || b.sliced(8, 4) != "WAVE")
        return std::nullopt;
    std::uint16_t format = 0;
    std::uint32_t sampleRate = 0, byteRate = 0, factSamples = 0;
    std::optional<qint64> dataBytes;
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const qint64 size = u32(b, at + 4);
        const QByteArrayView id = b.sliced(at, 4);
        if (id == "fmt " && size >= 16 && at + 8 + 16 <= b.size()) {
            format = u16(b, at + 8);
            sampleRate = u32(b, at + 12);
            byteRate = u32(b, at + 16);
        } else if (id == "fact" && size >= 4 && at + 12 <= b.size()) {
            factSamples = u32(b, at + 8);
        } else if (id == "data") {
            dataBytes = size;
            break;  // what follows is sound, not header
        }
        // Chunks start at even offsets: one of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (!dataBytes)
        return std::nullopt;
    const bool pcm = format == 1 || format == 3 || format == 0xFFFE;
    // Uncompressed formats skip this and go by bytes, even with a sample count present.
    if (!pcm && factSamples > 0 && sampleRate > 0)
        return qint64(factSamples) * 1000 / sampleRate;
    if (byteRate == 0)
        return std::nullopt;
    // 176400 bytes at 88200 a second give 2000 ms.
    return *dataBytes * 1000 / byteRate;
}
