#include "formats/wmfframe.h"

#include "formats/bytes.h"
#include "formats/pictureformat.h"

#include <QPointF>
#include <cmath>
#include <cstdint>

namespace {

using namespace bytes;

constexpr int kMaxRecordsLookedAt = 1000000;
// With an anisotropic or isotropic map and no viewport of its own, libwmf
// draws the window into a 1024-unit square.
constexpr double kDefaultViewport = 1024;

qsizetype recordsStart(QByteArrayView b)
{
    return detectPictureFormat(b) == PictureFormat::PlaceableWmf ? 22 + 18 : 18;
}

// Calls visit(function, at, words) for each record, at its start, until the
// end record or the first that does not fit the file.
template <typename Visit>
void forEachRecord(QByteArrayView b, Visit visit)
{
    qsizetype at = recordsStart(b);
    for (int n = 0; n < kMaxRecordsLookedAt && at + 6 <= b.size(); ++n) {
        const std::uint32_t words = u32(b, at);
        const std::uint16_t function = u16(b, at + 4);
        if (function == 0 || words < 3 || words > std::uint32_t((b.size() - at) / 2))
            return;
        visit(function, at, words);
        at += qsizetype(words) * 2;
    }
}

struct Mapping {
    int mapMode = 1;  // MM_TEXT
    std::optional<QPointF> windowOrg, windowExt, viewportOrg, viewportExt;
};

// The first value each mapping record sets.
Mapping readMapping(QByteArrayView b)
{
    Mapping m;
    forEachRecord(b, [&](std::uint16_t function, qsizetype at, std::uint32_t words) {
        const bool hasTwo = words >= 5;
        const auto point = [&] { return QPointF(s16(b, at + 8), s16(b, at + 6)); };  // stored y, then x
        switch (function) {
        case 0x0103: if (words >= 4) m.mapMode = u16(b, at + 6); break;
        case 0x020B: if (hasTwo && !m.windowOrg) m.windowOrg = point(); break;
        case 0x020C: if (hasTwo && !m.windowExt) m.windowExt = point(); break;
        case 0x020D: if (hasTwo && !m.viewportOrg) m.viewportOrg = point(); break;
        case 0x020E: if (hasTwo && !m.viewportExt) m.viewportExt = point(); break;
        default: break;
        }
    });
    return m;
}

}  // namespace

std::optional<QRectF> wmfDrawingBounds(QByteArrayView b)
{
    b = b.first(std::min(b.size(), kWmfBoundsBytes));
    const PictureFormat format = detectPictureFormat(b);
    if (format != PictureFormat::Wmf && format != PictureFormat::PlaceableWmf)
        return std::nullopt;
    bool any = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    const auto add = [&](double x, double y) {
        if (!any) {
            left = right = x;
            top = bottom = y;
            any = true;
        }
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    };
    // Parameters are stored last first: a rectangle as bottom, right, top, left.
    forEachRecord(b, [&](std::uint16_t function, qsizetype at, std::uint32_t words) {
        const qsizetype p = at + 6;
        const qsizetype end = at + qsizetype(words) * 2;
        const auto rectAt = [&](qsizetype q) {
            if (q + 8 <= end) {
                add(s16(b, q + 6), s16(b, q + 4));
                add(s16(b, q + 2), s16(b, q));
            }
        };
        const auto pointsAt = [&](qsizetype q, qint64 count) {
            for (qint64 i = 0; i < count && q + 4 * i + 4 <= end; ++i)
                add(s16(b, q + 4 * i), s16(b, q + 4 * i + 2));
        };
        switch (function) {
        case 0x041B:  // Rectangle
        case 0x0418:  // Ellipse
            rectAt(p);
            break;
        case 0x061C: rectAt(p + 4); break;  // RoundRect: corner height and width first
        case 0x0817:  // Arc
        case 0x081A:  // Pie
        case 0x0830:  // Chord
            rectAt(p + 8);
            break;
        case 0x0213:  // LineTo
        case 0x0214:  // MoveTo
        case 0x041F:  // SetPixel: the colour, then y, x
            if (const qsizetype q = function == 0x041F ? p + 4 : p; q + 4 <= end)
                add(s16(b, q + 2), s16(b, q));
            break;
        case 0x0521:  // TextOut: length, string, y, x
            if (p + 2 <= end) {
                const qsizetype q = p + 2 + (qsizetype(u16(b, p)) + 1) / 2 * 2;
                if (q + 4 <= end)
                    add(s16(b, q + 2), s16(b, q));
            }
            break;
        case 0x0A32:  // ExtTextOut: y, x first
            if (p + 4 <= end)
                add(s16(b, p + 2), s16(b, p));
            break;
        case 0x0324:  // Polygon
        case 0x0325:  // Polyline
            if (p + 2 <= end)
                pointsAt(p + 2, u16(b, p));
            break;
        case 0x0538:  // PolyPolygon: the count of polygons, each one's count, the points
            if (p + 2 <= end) {
                const int polygons = u16(b, p);
                qint64 points = 0;
                for (int i = 0; i < polygons && p + 2 + 2 * i + 2 <= end; ++i)
                    points += u16(b, p + 2 + 2 * i);
                pointsAt(p + 2 + 2 * qsizetype(polygons), points);
            }
            break;
        case 0x0F43:  // StretchDIB: rop (2 words), usage, source h, w, y, x, dest h, w, y, x
            if (p + 22 <= end) {
                const double h = s16(b, p + 14), w = s16(b, p + 16), y = s16(b, p + 18), x = s16(b, p + 20);
                add(x, y), add(x + w, y + h);
            }
            break;
        case 0x0B41:  // DIBStretchBlt: rop (2 words), source h, w, y, x, dest h, w, y, x
            if (p + 20 <= end) {
                const double h = s16(b, p + 12), w = s16(b, p + 14), y = s16(b, p + 16), x = s16(b, p + 18);
                add(x, y), add(x + w, y + h);
            }
            break;
        default: break;
        }
    });
    if (!any || right <= left || bottom <= top)
        return std::nullopt;
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

std::optional<WmfFrame> wmfFrame(QByteArrayView b)
{
    const PictureFormat format = detectPictureFormat(b);
    if (format != PictureFormat::Wmf && format != PictureFormat::PlaceableWmf)
        return std::nullopt;
    const Mapping m = readMapping(b);

    QRectF logical;
    QSizeF twips;
    std::optional<QRectF> window;
    if (m.windowExt)
        window = QRectF(m.windowOrg.value_or(QPointF()), m.windowOrg.value_or(QPointF()) + *m.windowExt);
    if (format == PictureFormat::PlaceableWmf) {
        logical = QRectF(QPointF(s16(b, 6), s16(b, 8)), QPointF(s16(b, 10), s16(b, 12)));
        const std::optional<QSizeF> size = metafileHeaderTwips(b);
        if (!size)
            return std::nullopt;
        twips = *size;
    } else if (window) {
        const QPointF org = m.windowOrg.value_or(QPointF());
        logical = QRectF(org, org + *m.windowExt);
        twips = QSizeF(std::abs(m.windowExt->x()), std::abs(m.windowExt->y())) * kWmfTwipsPerUnit;
    } else if (const std::optional<QRectF> drawn = wmfDrawingBounds(b)) {
        logical = *drawn;
        twips = drawn->size() * kWmfTwipsPerUnit;
    } else {
        return std::nullopt;
    }
    if (twips.isEmpty())
        return std::nullopt;

    // Window to viewport, as the metafile's own mapping sets it.
    const QPointF windowOrg = m.windowOrg.value_or(QPointF());
    const QPointF viewportOrg = m.viewportOrg.value_or(QPointF());
    QPointF scale(1, 1);
    if ((m.mapMode == 7 || m.mapMode == 8) && m.windowExt && m.windowExt->x() != 0 && m.windowExt->y() != 0) {
        const QPointF viewportExt = m.viewportExt.value_or(QPointF(kDefaultViewport, kDefaultViewport));
        scale = QPointF(viewportExt.x() / m.windowExt->x(), viewportExt.y() / m.windowExt->y());
    }
    const auto toDevice = [&](QPointF p) {
        return QPointF((p.x() - windowOrg.x()) * scale.x() + viewportOrg.x(),
                       (p.y() - windowOrg.y()) * scale.y() + viewportOrg.y());
    };
    const QRectF device = QRectF(toDevice(logical.topLeft()), toDevice(logical.bottomRight())).normalized();
    if (device.isEmpty())
        return std::nullopt;
    // The drawing is played into the window it sets up: a placeable file's
    // own window overrides the one its header's box would give.
    return WmfFrame{window.value_or(logical), device, twips};
}
