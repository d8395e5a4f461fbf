#include "platform/pictures/metafilesize.h"

#include "formats/pictureformat.h"

#include <cmath>

QSize metafileRenderSize(const QSizeF &naturalTwips, const QSize &target, double twipsPerPixel, QString *error)
{
    QSizeF size = !target.isEmpty() ? QSizeF(target) : naturalTwips / twipsPerPixel;
    // A drawing is drawn no larger than this and shown scaled beyond it: a
    // tiny file can claim a huge frame, and libwmf keeps what it draws into.
    const double pixels = size.width() * size.height();
    if (pixels > kMaxMetafilePixels)
        size *= std::sqrt(kMaxMetafilePixels / pixels);
    const QSize whole(static_cast<int>(std::lround(size.width())), static_cast<int>(std::lround(size.height())));
    if (whole.isEmpty() || !withinPixelLimit(whole)) {
        *error = QStringLiteral("The metafile's size (%1 x %2 pixels) cannot be drawn.").arg(whole.width()).arg(whole.height());
        return {};
    }
    return whole;
}
