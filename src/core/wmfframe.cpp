/*
 * Finds the rectangle a metafile's picture fills in libwmf's coordinates, and its size in twips.
 * The detected format tells where the records start, and readMapping collects the window and
 * viewport settings from them. The logical rectangle comes from the placeable header or the window
 * record, then goes through the same window-to-viewport mapping. An empty size or rectangle gives
 * no frame.
 */
#include "core/wmfframe.h"

#include "core/pictureformat.h"

#include <QPointF>
#include <cmath>
#include "core/bytes.h"

#include <cstdint>

namespace {

using namespace bytes;

constexpr int kMaxRecordsLookedAt = 100000;
// With an anisotropic or isotropic map and no viewport of its own, libwmf
// draws the window into a 1024-unit square.
constexpr double kDefaultViewport = 1024;

// An unset optional means no such record was met, which lets wmfFrame choose a default different
// from a stored zero.
struct Mapping {
    int mapMode = 1;  // MM_TEXT
    std::optional<QPointF> windowOrg, windowExt, viewportOrg, viewportExt;
};

// The first value each mapping record sets, before the end of the file.
Mapping readMapping(QByteArrayView b, qsizetype at)
{
    Mapping m;
    for (int n = 0; n < kMaxRecordsLookedAt && at + 6 <= b.size(); ++n) {
        const std::uint32_t words = u32(b, at);
        const std::uint16_t function = u16(b, at + 4);
        // A record's size counts 16-bit words, its own three-word header included. A size of 0
        // would keep the loop in place, and one past the end would take the parameter reads out of
        // the buffer.
        if (function == 0 || words < 3 || words > std::uint32_t((b.size() - at) / 2))
            break;
        const bool hasTwo = words >= 5;
        const auto point = [&] { return QPointF(s16(b, at + 8), s16(b, at + 6)); };  // stored y, then x
        switch (function) {
        // Unlike the origins and extents, the map mode is overwritten by each later record, so the
        // last one read counts.
        case 0x0103: if (words >= 4) m.mapMode = u16(b, at + 6); break;
        case 0x020B: if (hasTwo && !m.windowOrg) m.windowOrg = point(); break;
        case 0x020C: if (hasTwo && !m.windowExt) m.windowExt = point(); break;
        case 0x020D: if (hasTwo && !m.viewportOrg) m.viewportOrg = point(); break;
        case 0x020E: if (hasTwo && !m.viewportExt) m.viewportExt = point(); break;
        default: break;
        }
        at += qsizetype(words) * 2;
    }
    return m;
}

}  // namespace

std::optional<WmfFrame> wmfFrame(QByteArrayView b)
{
    const PictureFormat format = detectPictureFormat(b);
    if (format != PictureFormat::Wmf && format != PictureFormat::PlaceableWmf)
        return std::nullopt;
    // The placeable header takes 22 bytes and the standard one 18, so records start at 40 or at
    // 18.
    const qsizetype start = format == PictureFormat::PlaceableWmf ? 22 : 0;
    const Mapping m = readMapping(b, start + 18);

    QRectF logical;
    QSizeF twips;
    if (format == PictureFormat::PlaceableWmf) {
        logical = QRectF(QPointF(s16(b, 6), s16(b, 8)), QPointF(s16(b, 10), s16(b, 12)));
        const std::optional<QSizeF> size = metafileHeaderTwips(b);
        if (!size)
            return std::nullopt;
        twips = *size;
    } else if (m.windowExt) {
        const QPointF org = m.windowOrg.value_or(QPointF());
        logical = QRectF(org, org + *m.windowExt);
        // A plain metafile says nothing of inches; its units are taken as twips.
        twips = QSizeF(std::abs(m.windowExt->x()), std::abs(m.windowExt->y()));
    } else {
        return std::nullopt;
    }
    if (twips.isEmpty())
        return std::nullopt;

    // Window to viewport, as the metafile's own mapping sets it.
    const QPointF windowOrg = m.windowOrg.value_or(QPointF());
    const QPointF viewportOrg = m.viewportOrg.value_or(QPointF());
    QPointF scale(1, 1);
    // Modes 7 and 8 are isotropic and anisotropic; in the others the scale stays 1. A window 2048
    // wide and 512 high with no viewport extent gets scales of 0.5 and 2.
    if ((m.mapMode == 7 || m.mapMode == 8) && m.windowExt && m.windowExt->x() != 0 && m.windowExt->y() != 0) {
        const QPointF viewportExt = m.viewportExt.value_or(QPointF(kDefaultViewport, kDefaultViewport));
        scale = QPointF(viewportExt.x() / m.windowExt->x(), viewportExt.y() / m.windowExt->y());
    }
    const auto toDevice = [&](QPointF p) {
        return QPointF((p.x() - windowOrg.x()) * scale.x() + viewportOrg.x(),
                       (p.y() - windowOrg.y()) * scale.y() + viewportOrg.y());
    };
    // A negative extent swaps the corners; without normalized() such a frame would count as empty.
    const QRectF device = QRectF(toDevice(logical.topLeft()), toDevice(logical.bottomRight())).normalized();
    if (device.isEmpty())
        return std::nullopt;
    return WmfFrame{device, twips};
}
