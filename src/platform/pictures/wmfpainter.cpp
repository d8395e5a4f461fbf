/*
 * Walks a metafile's records in file order and draws them onto one transparent image. `paintWmf`
 * fixes the mapping from logical units to pixels, then hands each record's bounds to
 * `Player::play`, which changes the drawing state, updates the object table or draws. The state
 * lives in `State`; `apply` copies the pen, brush and background part of it to the painter. One
 * record that `play` refuses discards the whole image, so the caller never gets a drawing with
 * that record silently left out.
 */
#include "platform/pictures/wmfpainter.h"

#include "formats/bytes.h"
#include "formats/pictureformat.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace bytes;

// Reaching this count ends the walk and keeps what is drawn so far; passing either of the next two
// limits makes `play` return false, which gives up the image.
constexpr int kMaxRecords = 2000000;
constexpr int kMaxObjects = 65535;
constexpr int kMaxSavedStates = 1000;

// Not bounds-checked: the caller makes sure the record holds the bytes. The flags byte is not
// read.
QColor colourRef(QByteArrayView b, qsizetype at)  // COLORREF: red, green, blue, flags
{
    return QColor(std::uint8_t(b[at]), std::uint8_t(b[at + 1]), std::uint8_t(b[at + 2]));
}

// What a slot of the metafile's object table holds. Objects this does not
// use still take their slot, so later indices stay right.
struct Object {
    // None marks a free slot, which `add` gives to the next object created.
    enum Kind { None, Pen, Brush, Other } kind = None;
    QPen pen;
    QBrush brush;
};

// What a SaveDC record copies. The initial values hold until a record changes them: a thin black
// pen, a white brush and an opaque white background.
struct State {
    QPen pen{QColor(Qt::black), 0};
    QBrush brush{Qt::white};
    QColor background = Qt::white;
    bool opaque = true;
    Qt::FillRule fill = Qt::OddEvenFill;
    QPointF position;
};

// Reads the style at 0, the width at 2 and the colour at 6; the caller has checked for ten bytes.
QPen penFrom(QByteArrayView b, qsizetype p)
{
    const int style = u16(b, p) & 0x0F;
    const int width = std::abs(s16(b, p + 2));
    QPen pen(colourRef(b, p + 6));
    // A width of 0 means one pixel whatever the scale, hence the cosmetic pen. Other widths are
    // logical units and scale with the drawing.
    pen.setCosmetic(width == 0);
    pen.setWidthF(width == 0 ? 1 : width);
    switch (style) {
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    case 4: pen.setStyle(Qt::DashDotDotLine); break;
    case 5: pen.setStyle(Qt::NoPen); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    // Qt's default join is bevelled, which would cut the corners of rectangles drawn with a wide
    // pen.
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Needs eight bytes: style, colour, hatch. Styles other than hollow (1) and hatched (2) give a
// solid brush in the record's colour.
QBrush brushFrom(QByteArrayView b, qsizetype p)
{
    const int style = u16(b, p);
    const QColor colour = colourRef(b, p + 2);
    if (style == 1)
        return Qt::NoBrush;
    if (style == 2) {
        static constexpr Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                    Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        const int hatch = u16(b, p + 6);
        return QBrush(colour, hatch < 6 ? hatches[hatch] : Qt::SolidPattern);
    }
    return QBrush(colour);
}

// A bitmap stored in a record (a packed device-independent bitmap).
QImage dibAt(QByteArrayView b, qsizetype at, qsizetype end)
{
    // A record may end right after its parameters. The null image then tells `bitmap` that there
    // is nothing to draw.
    if (at >= end)
        return {};
    const std::optional<QByteArray> bmp = packedDibAsBmp(b.sliced(at, end - at));
    if (!bmp || !bitmapDataPlausible(*bmp))
        return {};
    // The header's size is checked before decoding, so a small record cannot ask for a huge image.
    // The limit is 16777216 pixels: 4096 x 4096 passes, 4096 x 4097 does not.
    const std::optional<QSize> size = declaredPictureSize(*bmp);
    if (!size || qint64(size->width()) * size->height() > qint64(16) << 20)
        return {};
    return QImage::fromData(*bmp, "bmp");
}

// Holds a view of the file and a reference to the painter, so both must outlive it. A known record
// that is too short to read is mostly skipped with true; false is kept for what would make the
// result wrong or incomplete.
class Player {
public:
    Player(QByteArrayView b, QPainter &painter) : b_(b), p_(painter) { apply(); }

    // False for a record this does not play.
    bool play(std::uint16_t function, qsizetype at, qsizetype end)
    {
        // Skips the record's own header: a 4-byte length and a 2-byte function. `has` checks
        // against the record's end, which `paintWmf` has already checked against the file's.
        const qsizetype p = at + 6;
        const auto has = [&](qsizetype bytes) { return p + bytes <= end; };
        const auto word = [&](int i) { return s16(b_, p + 2 * i); };
        // Parameters are stored last first.
        const auto rect = [&](int i) {
            // Words i to i + 3 are bottom, right, top, left: 50, 100, 10, 20 gives the rectangle
            // from (20, 10) to (100, 50). Normalizing lets corners come in either order.
            return QRectF(QPointF(word(i + 3), word(i + 2)), QPointF(word(i + 1), word(i))).normalized();
        };
        switch (function) {
        // What needs no drawing here, or only shapes how bitmaps stretch.
        case 0x0103: case 0x0104: case 0x0105: case 0x0107: case 0x0108: case 0x020A: case 0x0231:
        // No record alters the mapping to pixels: the painter's transform is set once, from the
        // frame given to `paintWmf`.
        case 0x020B: case 0x020C: case 0x020D: case 0x020E: case 0x0626: case 0x0035: case 0x0037:
        case 0x0139: case 0x0436: case 0x0234: case 0x012E: case 0x0209: case 0x0149:
            return true;
        case 0x0201: if (has(4)) s_.background = colourRef(b_, p); return true;
        case 0x0102: if (has(2)) s_.opaque = u16(b_, p) == 2; apply(); return true;
        // The painter has no fill rule of its own, so this one is passed along when a polygon or
        // path is drawn and needs no `apply`.
        case 0x0106: if (has(2)) s_.fill = u16(b_, p) == 2 ? Qt::WindingFill : Qt::OddEvenFill; return true;
        case 0x001E:  // SaveDC
            if (saved_.size() >= kMaxSavedStates)
                return false;
            // The two stacks must move together: the painter's holds the clipping, `saved_` holds
            // the position and fill rule the painter does not know.
            saved_.push_back(s_);
            p_.save();
            return true;
        case 0x0127: {  // RestoreDC: -n goes back n states
            // A parameter of -2 pops two states; a record without one pops one. Asking for more
            // than were saved stops at the oldest.
            int n = has(2) ? -word(0) : 1;
            while (n-- > 0 && !saved_.empty()) {
                s_ = saved_.back();
                saved_.pop_back();
                p_.restore();
            }
            apply();
            return true;
        }
        // A creation record too short to read is refused, not skipped: without its slot, later
        // indices would select the wrong objects.
        case 0x02FA: return has(10) && add({Object::Pen, penFrom(b_, p), {}});
        case 0x02FC: return has(8) && add({Object::Brush, {}, brushFrom(b_, p)});
        case 0x00F7: case 0x01F9: case 0x0142: case 0x02FB: case 0x06FF:
            return add({Object::Other, {}, {}});  // palettes, patterns, fonts, regions
        case 0x012D: {  // SelectObject
            const int i = has(2) ? u16(b_, p) : -1;
            if (i < 0 || i >= int(objects_.size()))
                return true;
            // The pen or brush is copied into the state, so deleting or replacing the object later
            // leaves the current selection as it is. Selecting an object of another kind changes
            // nothing.
            if (objects_[i].kind == Object::Pen)
                s_.pen = objects_[i].pen;
            else if (objects_[i].kind == Object::Brush)
                s_.brush = objects_[i].brush;
            apply();
            return true;
        }
        case 0x01F0: {  // DeleteObject
            const int i = has(2) ? u16(b_, p) : -1;
            // The slot is emptied but not erased, which keeps the indices of the objects after it.
            if (i >= 0 && i < int(objects_.size()))
                objects_[i] = {};
            return true;
        }
        case 0x0416:  // IntersectClipRect
            if (has(8))
                p_.setClipRect(rect(0), p_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
            return true;
        case 0x0415: {  // ExcludeClipRect
            if (!has(8))
                return true;
            QPainterPath outside;
            // Stands for the whole plane: it is larger than the range of signed 16-bit
            // coordinates, -32768 to 32767.
            outside.addRect(QRectF(-40000, -40000, 80000, 80000));
            QPainterPath hole;
            hole.addRect(rect(0));
            p_.setClipPath(outside.subtracted(hole), p_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
            return true;
        }
        case 0x0214: if (has(4)) s_.position = QPointF(word(1), word(0)); return true;
        case 0x0213:
            if (has(4)) {
                const QPointF to(word(1), word(0));
                p_.drawLine(s_.position, to);
                s_.position = to;
            }
            return true;
        case 0x041B: if (has(8)) p_.drawRect(rect(0)); return true;
        case 0x0418: if (has(8)) p_.drawEllipse(rect(0)); return true;
        case 0x061C:  // RoundRect: corner height, corner width, then the rectangle
            // The record gives the full width and height of the corner ellipse, Qt takes radii: 20
            // becomes 10.
            if (has(12))
                p_.drawRoundedRect(rect(2), std::abs(word(1)) / 2.0, std::abs(word(0)) / 2.0, Qt::AbsoluteSize);
            return true;
        case 0x0817: case 0x081A: case 0x0830:
            if (has(16))
                arc(function, rect(4), QPointF(word(3), word(2)), QPointF(word(1), word(0)));
            return true;
        case 0x0324: case 0x0325: {
            if (!has(2))
                return true;
            const QPolygonF polygon = points(p + 2, u16(b_, p), end);
            if (function == 0x0324)
                p_.drawPolygon(polygon, s_.fill);
            else
                p_.drawPolyline(polygon);
            return true;
        }
        case 0x0538: {  // PolyPolygon
            if (!has(2))
                return true;
            const int count = u16(b_, p);
            // The points start after the table of counts: with two polygons the counts are at p +
            // 2 and p + 4, the first point at p + 6.
            qsizetype at2 = p + 2 + 2 * qsizetype(count);
            QPainterPath path;
            path.setFillRule(s_.fill);
            for (int i = 0; i < count && p + 2 + 2 * i + 2 <= end; ++i) {
                const int n = u16(b_, p + 2 + 2 * i);
                const QPolygonF polygon = points(at2, n, end);
                path.addPolygon(polygon);
                path.closeSubpath();
                at2 += 4 * qsizetype(n);
            }
            // Drawn as one path, so that the fill rule applies across the polygons and one inside
            // another can be a hole.
            p_.drawPath(path);
            return true;
        }
        case 0x041F:  // SetPixel
            // The pixel is one logical unit square, so it grows or shrinks with the drawing.
            if (has(8))
                p_.fillRect(QRectF(word(3), word(2), 1, 1), colourRef(b_, p));
            return true;
        case 0x061D: {  // PatBlt: rop (2 words), height, width, y, x
            if (!has(12))
                return true;
            const std::uint32_t rop = u32(b_, p);
            const QRectF r(word(5), word(4), word(3), word(2));
            if (rop == 0x00F00021)  // PATCOPY
                p_.fillRect(r.normalized(), s_.brush);
            else if (rop == 0x00000042 || rop == 0x00FF0062)  // BLACKNESS, WHITENESS
                p_.fillRect(r.normalized(), rop == 0x00000042 ? Qt::black : Qt::white);
            else
                return false;
            return true;
        }
        case 0x0F43:  // StretchDIB: rop (2 words), usage, source h, w, y, x, dest h, w, y, x, bitmap
            // The bitmap follows eleven parameter words, hence 22 bytes; the record below has no
            // usage word, so its bitmap starts at 20.
            return has(22) && bitmap(u32(b_, p), QRectF(word(10), word(9), word(8), word(7)),
                                     QRectF(word(6), word(5), word(4), word(3)), dibAt(b_, p + 22, end));
        case 0x0B41:  // DIBStretchBlt: rop (2 words), source h, w, y, x, dest h, w, y, x, bitmap
            return has(20) && bitmap(u32(b_, p), QRectF(word(9), word(8), word(7), word(6)),
                                     QRectF(word(5), word(4), word(3), word(2)), dibAt(b_, p + 20, end));
        default:
            return false;
        }
    }

private:
    // Takes the lowest free slot, as the file's indices expect: with slots 0 to 2 filled and 1
    // deleted, the next object becomes 1.
    bool add(const Object &object)
    {
        for (Object &slot : objects_) {
            if (slot.kind == Object::None) {
                slot = object;
                return true;
            }
        }
        if (objects_.size() >= kMaxObjects)
            return false;
        objects_.push_back(object);
        return true;
    }

    void apply()
    {
        p_.setPen(s_.pen);
        p_.setBrush(s_.brush);
        p_.setBackground(s_.background);
        p_.setBackgroundMode(s_.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    }

    // `count` comes from the file, so reading also stops at the record's end and may give fewer
    // points. Here x comes before y, unlike in the parameters.
    QPolygonF points(qsizetype at, int count, qsizetype end) const
    {
        QPolygonF polygon;
        for (int i = 0; i < count && at + 4 * qsizetype(i) + 4 <= end; ++i)
            polygon << QPointF(s16(b_, at + 4 * i), s16(b_, at + 4 * i + 2));
        return polygon;
    }

    // From the start point's angle counter-clockwise to the end point's, on
    // the ellipse in the rectangle; angles taken on the ellipse's own circle.
    void arc(std::uint16_t function, const QRectF &box, const QPointF &start, const QPointF &end)
    {
        // An empty box would mean dividing by zero below.
        if (box.isEmpty())
            return;
        const QPointF c = box.center();
        const auto angle = [&](const QPointF &at) {
            // y is negated because it grows downwards while Qt's angles run counter-clockwise. In
            // a box of 100 x 50 at the origin, (100, 25) is at 0 degrees and (50, 0) at 90.
            return std::atan2(-(at.y() - c.y()) / box.height(), (at.x() - c.x()) / box.width()) * 180 / M_PI;
        };
        const double from = angle(start);
        double sweep = angle(end) - from;
        // Keeps the sweep counter-clockwise: from 90 to 0 degrees is 270, not -90. Equal angles
        // give the full ellipse.
        if (sweep <= 0)
            sweep += 360;
        QPainterPath path;
        // Starting at the centre makes `arcTo` add the first straight side of the pie; closing the
        // path adds the second, or the chord's only one.
        if (function == 0x081A)  // Pie
            path.moveTo(c);
        else
            path.arcMoveTo(box, from);
        path.arcTo(box, from, sweep);
        // An open arc is only stroked; `drawPath` would fill it with the brush.
        if (function == 0x0817) {
            p_.strokePath(path, p_.pen());
            return;
        }
        path.closeSubpath();
        p_.drawPath(path);
    }

    bool bitmap(std::uint32_t rop, const QRectF &target, const QRectF &source, const QImage &image)
    {
        if (rop != 0x00CC0020)  // SRCCOPY only
            return false;
        // A bitmap that could not be read is left out and the rest of the picture still drawn.
        if (!image.isNull())
            p_.drawImage(target.normalized(), image, source.normalized());
        return true;
    }

    QByteArrayView b_;
    QPainter &p_;
    State s_;
    std::vector<State> saved_;
    std::vector<Object> objects_;
};

}  // namespace

// `frame` may have negative extents, which flip the drawing, but not zero ones, since the scale
// divides by them. A frame at (100, 50) of 2000 x 1000 on 200 x 100 pixels scales by 0.1 and puts
// (100, 50) at the image's top left.
std::optional<QImage> paintWmf(QByteArrayView b, const QRectF &frame, const QSize &size)
{
    const PictureFormat format = detectPictureFormat(b);
    if ((format != PictureFormat::Wmf && format != PictureFormat::PlaceableWmf) || frame.width() == 0
        || frame.height() == 0 || size.isEmpty())
        return std::nullopt;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The frame, flipped or not as its extents say, onto the whole image.
    painter.setWorldTransform(QTransform()
                                  .scale(size.width() / frame.width(), size.height() / frame.height())
                                  .translate(-frame.left(), -frame.top()));
    Player player(b, painter);
    // The standard header takes 18 bytes; a placeable file has 22 more in front of it.
    qsizetype at = format == PictureFormat::PlaceableWmf ? 22 + 18 : 18;
    int n = 0;
    for (; n < kMaxRecords && at + 6 <= b.size(); ++n) {
        const std::uint32_t words = u32(b, at);
        const std::uint16_t function = u16(b, at + 4);
        // The length counts 16-bit words and includes the 3-word header, so a smaller one is
        // damage, and 0 would never advance. Function 0 ends the list. Stopping here keeps what is
        // drawn, so a truncated file still shows its beginning.
        if (function == 0 || words < 3 || words > std::uint32_t((b.size() - at) / 2))
            break;
        if (!player.play(function, at, at + qsizetype(words) * 2))
            return std::nullopt;
        at += qsizetype(words) * 2;
    }
    painter.end();
    if (n == 0)
        return std::nullopt;  // a header without records: damaged, or nothing to see
    return image;
}
