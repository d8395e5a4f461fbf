#pragma once

#include "core/ports/pictureloader.h"

// Pictures from files: the file's bytes, decoded by their content.
class FilePictureLoader : public PictureLoader {
public:
    static constexpr qint64 kMaxFileBytes = qint64(1) << 30;
    static constexpr qint64 kProbeBytes = qint64(1) << 20;
    static constexpr qint64 kJpegHeaderBytes = qint64(16) << 20;

    Picture load(const PictureRequest &request) const override;
    Picture probe(const PictureRequest &request) const override;
};
