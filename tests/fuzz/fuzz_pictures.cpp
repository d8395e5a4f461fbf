// libFuzzer target over the whole picture decoder: every format's reader,
// the metafile libraries among them, at natural size and at a target size.
#include "platform/pictures/picturedecoder.h"

#include <QGuiApplication>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);  // fonts for metafile text
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    decodePicture(bytes, {QString(), QSize(), 15});
    decodePicture(bytes, {QString(), QSize(64, 48), 15});
    return 0;
}
