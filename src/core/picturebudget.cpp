#include "core/picturebudget.h"

#include <algorithm>
#include <cmath>

namespace picturebudget {

qint64 forPhysicalMemory(qint64 physicalBytes)
{
    if (physicalBytes <= 0)
        return kFloorBytes;
    return std::clamp(physicalBytes / 8, kFloorBytes, kCeilingBytes);
}

bool fits(const QSize &size, qint64 budgetBytes)
{
    return size.width() > 0 && size.height() > 0
           && qint64(size.width()) * size.height() * kBytesPerPixel <= budgetBytes;
}

QSize shrunkTo(const QSize &size, qint64 maxPixels)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    if (size.isEmpty() || pixels <= maxPixels)
        return size;
    const double factor = std::sqrt(double(std::max<qint64>(maxPixels, 1)) / double(pixels));
    return QSize(std::max(1, int(size.width() * factor)), std::max(1, int(size.height() * factor)));
}

}  // namespace picturebudget
