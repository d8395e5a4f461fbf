// libFuzzer target over a WAV file's playing time, read from its own header
// (the sound player trusts it over the decoder's figure). Besides memory
// errors and undefined behaviour, a negative length is a finding.
#include "formats/wavfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView file(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<qint64> length = wavLengthMs(file);
    if (length && *length < 0) {
        std::fprintf(stderr, "==ERROR: a negative length\n");
        std::abort();
    }
    return 0;
}
