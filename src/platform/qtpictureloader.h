#pragma once

#include "platform/pictureloader.h"

// Pictures through Qt's image readers, chosen by the file's content.
class QtPictureLoader : public PictureLoader {
public:
    Picture load(const PictureRequest &request) const override;
};
