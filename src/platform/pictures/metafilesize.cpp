#include "platform/pictures/metafilesize.h"

#include "core/pictureformat.h"

#include <cmath>

QSize metafileRenderSize(const QSizeF &naturalTwips, const QSize &target, double twipsPerPixel, QString *error)
{
    const QSize size = !target.isEmpty()
                           ? target
                           : QSize(static_cast<int>(std::lround(std::min(naturalTwips.width() / twipsPerPixel, 1e6))),
                                   static_cast<int>(std::lround(std::min(naturalTwips.height() / twipsPerPixel, 1e6))));
    if (!withinPixelLimit(size)) {
        *error = QStringLiteral("The metafile's size (%1 x %2 pixels) cannot be drawn.").arg(size.width()).arg(size.height());
        return {};
    }
    return size;
}
