// libFuzzer target over the file in which drive C keeps the start folder's
// entries between runs: the program's own file, but one a crash, a full disk
// or a person's editor may have damaged. Besides memory errors and undefined
// behaviour, a finding is a file taken whose entries do not make the same
// file again (something in it was read past or left unread).
#include "fs/keptlisting.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QtEndian>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray file(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // The check made good, so that the mutations reach what lies behind it.
    if (file.size() >= 16)
        qToLittleEndian(keptlisting::checksum(file.constData(), static_cast<std::size_t>(file.size() - 8)),
                        file.data() + file.size() - 8);
    const keptlisting::FolderState state{1, 2, 3, 4, 5, 6, 7};
    const std::optional<keptlisting::Entries> entries = keptlisting::decode(file, "/pics", state);
    if (entries && keptlisting::encode("/pics", state, *entries) != file) {
        std::fprintf(stderr, "==ERROR: the entries taken do not make the same file\n");
        std::abort();
    }
    return 0;
}
