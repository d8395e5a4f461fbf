#pragma once

#include "platform/pictureloader.h"

// Pictures from files: the file's bytes, decoded by their content.
class FilePictureLoader : public PictureLoader {
public:
    static constexpr qint64 kMaxFileBytes = qint64(1) << 30;

    Picture load(const PictureRequest &request) const override;
};
