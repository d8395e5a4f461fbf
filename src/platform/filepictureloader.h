#pragma once

#include "core/ports/pictureloader.h"

// Pictures from files, decoded by their content. Only a file whose header
// says it is a picture that fits the memory budget is read further: a bitmap
// as it streams, a JPEG through a mapping of the file, the rest (small by
// nature) whole, their bytes counted in the budget.
class FilePictureLoader : public PictureLoader {
public:
    static constexpr qint64 kMaxFileBytes = qint64(1) << 30;
    static constexpr qint64 kProbeBytes = qint64(1) << 20;
    static constexpr qint64 kJpegHeaderBytes = qint64(16) << 20;

    Picture load(const PictureRequest &request) const override;
    Picture probe(const PictureRequest &request) const override;
};
