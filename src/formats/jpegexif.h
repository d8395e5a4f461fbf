#pragma once

#include <QByteArrayView>
#include <optional>

// What a JPEG's EXIF block says about showing it, read from the header
// alone: the orientation (1 to 8, as EXIF numbers them; 1 when absent or
// damaged) and where the embedded thumbnail's own JPEG lies, when the block
// points at one that lies wholly inside the file.
struct JpegExif {
    int orientation = 1;
    std::optional<QByteArrayView> thumbnail;
};

JpegExif readJpegExif(QByteArrayView jpeg);
