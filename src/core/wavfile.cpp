/*
 * Works out a WAV's playing time from its header chunks, without decoding the sound. The walk
 * gathers the format, rates and sample count until it meets the data chunk, then divides a count
 * by its rate. A fact chunk placed after data is therefore not seen.
 */
#include "core/wavfile.h"

#include <cstdint>

namespace {

std::uint32_t le32(QByteArrayView b, qsizetype at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8
           | std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

std::uint16_t le16(QByteArrayView b, qsizetype at)
{
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

}  // namespace

std::optional<qint64> wavLengthMs(QByteArrayView b)
{
    if (b.size() < 12 || b.first(4) != "RIFF" || b.sliced(8, 4) != "WAVE")
        return std::nullopt;
    std::uint16_t format = 0;
    std::uint32_t sampleRate = 0, byteRate = 0, factSamples = 0;
    std::optional<qint64> dataBytes;
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const qint64 size = le32(b, at + 4);
        const QByteArrayView id = b.sliced(at, 4);
        if (id == "fmt " && size >= 16 && at + 8 + 16 <= b.size()) {
            format = le16(b, at + 8);
            sampleRate = le32(b, at + 12);
            byteRate = le32(b, at + 16);
        } else if (id == "fact" && size >= 4 && at + 12 <= b.size()) {
            factSamples = le32(b, at + 8);
        } else if (id == "data") {
            // The declared size is enough, so the sound itself need not be in the buffer.
            dataBytes = size;
            break;  // what follows is sound, not header
        }
        // Chunks are padded to an even length: a size of 5 moves on 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    if (!dataBytes)
        return std::nullopt;
    const bool pcm = format == 1 || format == 3 || format == 0xFFFE;
    if (!pcm && factSamples > 0 && sampleRate > 0)
        return qint64(factSamples) * 1000 / sampleRate;
    if (byteRate == 0)
        return std::nullopt;
    // 176400 bytes at 88200 a second give 2000 ms.
    return *dataBytes * 1000 / byteRate;
}
