/*
 * Shared drawing helpers for the tile painters, each working in the 60 by 60 cell with y pointing
 * down. shape() is the common end point: ellipse(), rect(), polygon() and mark() build a
 * QPainterPath and hand it to shape(), which fills it and, when the outline width is positive,
 * rims it with the round-jointed ink pen from ink_pen(). Most helpers leave the painter's pen and
 * brush set to what they last used, so callers set their own before drawing anything else. face()
 * and arrow() turn art that is drawn pointing up; glyphs() and crumble() overpaint in layers, so
 * their order of strokes matters.
 */
#include "kit.h"

#include <QPainterPathStroker>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace art {

void face(QPainter &p, Dir dir)
{
    // Turns the painter about the cell centre, so art drawn pointing up points along dir; with y
    // down, 90 degrees sends the top to the right. The turn is not undone here, so callers save
    // and restore around it.
    qreal angle = 0;
    switch (dir) {
    case Dir::Up: angle = 0; break;
    case Dir::Right: angle = 90; break;
    case Dir::Down: angle = 180; break;
    case Dir::Left: angle = 270; break;
    }
    p.translate(SIZE / 2.0, SIZE / 2.0);
    p.rotate(angle);
    p.translate(-SIZE / 2.0, -SIZE / 2.0);
}

QPen ink_pen(qreal width)
{
    QPen pen(INK, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

void shape(QPainter &p, const QPainterPath &path, const QColor &fill, qreal outline)
{
    p.setBrush(fill);
    if (outline > 0)
        p.setPen(ink_pen(outline));
    else
        p.setPen(Qt::NoPen);
    // The pen and brush set here stay on the painter after the call.
    p.drawPath(path);
}

void ellipse(QPainter &p, QPointF centre, qreal rx, qreal ry, const QColor &fill, qreal outline)
{
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    shape(p, path, fill, outline);
}

void rect(QPainter &p, const QRectF &r, const QColor &fill, qreal outline, qreal radius)
{
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(r, radius, radius);
    else
        path.addRect(r);
    shape(p, path, fill, outline);
}

void polygon(QPainter &p, std::initializer_list<QPointF> points, const QColor &fill,
             qreal outline)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    // Closes the outline so the pen also draws the edge from the last point back to the first.
    path.closeSubpath();
    shape(p, path, fill, outline);
}

void stroke(QPainter &p, std::initializer_list<QPointF> points, qreal width, const QColor &colour)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // An open polyline with no fill, unlike polygon().
    p.drawPolyline(QPolygonF(QList<QPointF>(points)));
}

void arrow(QPainter &p, Dir dir, QPointF centre, qreal length, qreal head_width)
{
    p.save();
    p.translate(centre);
    switch (dir) {
    case Dir::Up: break;
    case Dir::Right: p.rotate(90); break;
    case Dir::Down: p.rotate(180); break;
    case Dir::Left: p.rotate(270); break;
    }
    // Example: length 30 and head_width 18 give a tip at (0, -15), barbs at (±9, -5.1) and a stem
    // 8 wide running down to y 15.
    const qreal h = length / 2;
    const qreal head = head_width / 2;
    const qreal stem = head_width / 4.5;
    const qreal neck = -h + head_width * 0.55;
    polygon(p,
            {{0, -h}, {head, neck}, {stem, neck}, {stem, h}, {-stem, h}, {-stem, neck},
             {-head, neck}},
            WHITE, OUTLINE);
    // Undoes the translate and rotation so the caller's transform is kept.
    p.restore();
}

namespace {

// Each glyph in a unit box: x to the right, y down, drawn as strokes.
QPainterPath glyph_path(QChar c)
{
    QPainterPath path;
    switch (c.unicode()) {
    case 'x':
        // The '2' curve's control points rise to y -0.06, just above the unit box; any other
        // character gives an empty path that still takes a glyph slot.
        path.moveTo(0.1, 0.35);
        path.lineTo(0.9, 1.0);
        path.moveTo(0.9, 0.35);
        path.lineTo(0.1, 1.0);
        break;
    case '2':
        path.moveTo(0.1, 0.28);
        path.cubicTo(0.12, -0.06, 0.9, -0.06, 0.88, 0.3);
        path.cubicTo(0.86, 0.55, 0.35, 0.7, 0.1, 1.0);
        path.lineTo(0.92, 1.0);
        break;
    case '4':
        path.moveTo(0.68, 1.0);
        path.lineTo(0.68, 0.0);
        path.lineTo(0.05, 0.68);
        path.lineTo(0.95, 0.68);
        break;
    default:
        break;
    }
    return path;
}

} // namespace

void glyphs(QPainter &p, const QString &text, const QRectF &box, qreal weight)
{
    // Returning here also keeps the width division below from dividing by zero.
    if (text.isEmpty())
        return;
    const qreal gap = weight * 0.6;
    // Example: box width 30, weight 4 and "x2" give a gap of 2.4 and glyphs 13.8 wide, the second
    // starting 16.2 from the box's left edge.
    const qreal cell_w = (box.width() - gap * (text.size() - 1)) / text.size();
    QPainterPath all;
    for (int i = 0; i < text.size(); ++i) {
        QTransform t;
        t.translate(box.left() + i * (cell_w + gap), box.top());
        t.scale(cell_w, box.height());
        all.addPath(t.map(glyph_path(text.at(i))));
    }
    p.setBrush(Qt::NoBrush);
    // The ink pass is 5 wider than the white one drawn over it, leaving a rim of 2.5 on each side
    // of every stroke.
    QPen rim(INK, weight + 2 * 2.5);
    rim.setCapStyle(Qt::RoundCap);
    rim.setJoinStyle(Qt::RoundJoin);
    p.setPen(rim);
    p.drawPath(all);
    QPen core(WHITE, weight);
    core.setCapStyle(Qt::RoundCap);
    core.setJoinStyle(Qt::RoundJoin);
    p.setPen(core);
    p.drawPath(all);
}

QPainterPath star_path(QPointF c, qreal outer, qreal inner)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        // Even points lie on the outer radius and odd ones on the inner; the first is straight
        // above the centre and each next one is 36 degrees further round.
        const qreal r = i % 2 ? inner : outer;
        const qreal a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

void mark(QPainter &p, Mark kind, QPointF c, qreal r, const QColor &fill, qreal outline)
{
    QPainterPath path;
    switch (kind) {
    case Mark::Ring: {
        path.addEllipse(c, r, r);
        QPainterPath hole;
        hole.addEllipse(c, r * 0.42, r * 0.42);
        // Only the ring between radius 0.42 r and r is filled, so what lies below shows through
        // the hole.
        path = path.subtracted(hole);
        break;
    }
    case Mark::Square:
        path.addRect(QRectF(c.x() - r * 0.85, c.y() - r * 0.85, r * 1.7, r * 1.7));
        break;
    case Mark::Triangle:
        path.addPolygon(QPolygonF({c + QPointF(0, -r * 1.05), c + QPointF(r * 1.05, r * 0.8),
                                   c + QPointF(-r * 1.05, r * 0.8)}));
        path.closeSubpath();
        break;
    case Mark::Star:
        path = star_path(c, r * 1.15, r * 0.55);
        break;
    case Mark::Bar:
        path.addRect(QRectF(c.x() - r * 1.2, c.y() - r * 0.4, r * 2.4, r * 0.8));
        break;
    case Mark::Dot:
        path.addEllipse(c, r * 0.5, r * 0.5);
        break;
    case Mark::Diamond:
        path.addPolygon(QPolygonF({c + QPointF(0, -r), c + QPointF(r, 0), c + QPointF(0, r),
                                   c + QPointF(-r, 0)}));
        path.closeSubpath();
        break;
    }
    shape(p, path, fill, outline);
}

void crumble(QPainter &p)
{
    // Small chips knocked out of the lower corners.
    const QList<QPolygonF> chips = {
        QPolygonF({QPointF(-1, 44), QPointF(10, 50), QPointF(6, 61), QPointF(-1, 61)}),
        QPolygonF({QPointF(61, 42), QPointF(49, 49), QPointF(54, 61), QPointF(61, 61)}),
    };
    // The block is split through: a jagged gap, wide enough to survive at
    // 20 px, shows the ground behind, so a crumbling floor never reads as solid.
    // The rest of the block stays whole, so its material still shows.
    QPainterPath split;
    // The split starts at y -2 and ends at 62, past both cell edges, so with flat caps the gap
    // cuts the block fully from top to bottom.
    split.moveTo(27, -2);
    split.lineTo(33, 10);
    split.lineTo(25, 22);
    split.lineTo(34, 35);
    split.lineTo(26, 48);
    split.lineTo(31, 62);
    auto pen = [](const QColor &colour, qreal width) {
        QPen pen(colour, width);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setCapStyle(Qt::FlatCap);
        return pen;
    };
    // Without colour the canvas blue is about as light as earth, turf and
    // stone, so a thick ink rim is what shows the gap.
    p.setBrush(Qt::NoBrush);
    // The 16 wide ink goes down first; the 7 wide clear below erases its middle, leaving 4.5 of
    // ink on each side of a transparent gap.
    p.setPen(pen(INK, 16));
    p.drawPath(split);
    p.save();
    // In Clear mode only coverage counts, so the black pen and brush erase to transparency;
    // restore() puts the normal mode back.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(pen(Qt::black, 7));
    p.drawPath(split);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const QPolygonF &chip : chips)
        p.drawPolygon(chip);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(ink_pen(OUTLINE));
    for (const QPolygonF &chip : chips)
        p.drawPolyline(chip.mid(1, chip.size() - 2));
}

} // namespace art
