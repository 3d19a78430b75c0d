// Things to climb, pass through and open.
#include "families.h"

namespace art {

void door(QPainter &p)
{
    // Stone arch, wooden door with planks, brass knob.
    QPainterPath arch;
    arch.moveTo(6, 60);
    arch.lineTo(6, 24);
    arch.arcTo(QRectF(6, 2, 48, 44), 180, -180);
    arch.lineTo(54, 60);
    arch.closeSubpath();
    shape(p, arch, QColor(150, 150, 160));
    QPainterPath leaf;
    leaf.moveTo(13, 60);
    leaf.lineTo(13, 26);
    leaf.arcTo(QRectF(13, 9, 34, 34), 180, -180);
    leaf.lineTo(47, 60);
    leaf.closeSubpath();
    shape(p, leaf, QColor(168, 96, 40));
    stroke(p, {{24.5, 14}, {24.5, 58}}, 3, QColor(104, 56, 22));
    stroke(p, {{35.5, 14}, {35.5, 58}}, 3, QColor(104, 56, 22));
    ellipse(p, {41, 38}, 3.5, 3.5, QColor(255, 214, 60), 2.5);
}

// A steel pipe along the top of the cell to hang from; it runs edge to edge
// so a row of bars reads as one. A thick ink rim and a body shaded from white
// to dark steel keep it apart from the canvas blue and from grass: a light
// body alone is about as light as the blue.
void bar(QPainter &p)
{
    p.fillRect(QRectF(0, 3, SIZE, 22), INK);
    p.fillRect(QRectF(0, 7, SIZE, 14), QColor(170, 178, 192));
    p.fillRect(QRectF(0, 7, SIZE, 4), WHITE);
    p.fillRect(QRectF(0, 15, SIZE, 6), QColor(92, 100, 118));
    for (const qreal x : {13.0, 43.0})
        p.fillRect(QRectF(x, 3, 4, 22), INK);
}

void ladder(QPainter &p, bool slippery)
{
    const QColor wood = slippery ? QColor(186, 238, 255) : QColor(190, 124, 56);
    const QColor edge = slippery ? QColor(30, 90, 160) : INK;
    auto part = [&](const QRectF &r) {
        p.fillRect(r.adjusted(-3, -3, 3, 3), edge);
        p.fillRect(r, wood);
    };
    for (const qreal y : {9.0, 29.0, 49.0})
        part(QRectF(16, y, 28, 5));
    part(QRectF(11, -4, 6, 68));
    part(QRectF(43, -4, 6, 68));
    if (slippery) {
        // Shine on the rails and icicles hanging from the rungs.
        p.fillRect(QRectF(12, 0, 2.5, SIZE), WHITE);
        p.fillRect(QRectF(44, 0, 2.5, SIZE), WHITE);
        for (const qreal y : {17.0, 37.0, 57.0})
            for (const qreal x : {22.0, 33.0})
                polygon(p, {{x - 3.5, y}, {x + 3.5, y}, {x, y + 9}}, WHITE, 2.5);
    }
}

void spring(QPainter &p)
{
    rect(p, QRectF(8, 51, 44, 7), QColor(110, 116, 130), 3);
    // Few, fat coils: finer ones blur into grey at 20 px.
    stroke(p, {{15, 50}, {45, 41}, {15, 31}, {45, 21}}, 10);
    stroke(p, {{15, 50}, {45, 41}, {15, 31}, {45, 21}}, 4, QColor(206, 212, 224));
    rect(p, QRectF(6, 12, 48, 9), QColor(228, 40, 40), 3.5, 3);
    p.fillRect(QRectF(10, 14.5, 40, 2.5), QColor(255, 150, 150));
}

// A key: bow on the left, bit on the right. The matching gate uses the same
// colour; the second key also has its own shape (a diamond bow, the bit on
// top) and its gate the same diamond, for eyes that mix up the colours.
void key(QPainter &p, const QColor &colour, bool second)
{
    QPainterPath body;
    QPainterPath hole;
    if (second) {
        body.addPolygon(QPolygonF({{17, 13}, {34, 30}, {17, 47}, {0, 30}}));
        body.closeSubpath();
        hole.addPolygon(QPolygonF({{17, 24}, {23, 30}, {17, 36}, {11, 30}}));
        hole.closeSubpath();
    } else {
        body.addEllipse(QPointF(16, 30), 13, 13);
        hole.addEllipse(QPointF(16, 30), 5, 5);
    }
    body.addRect(QRectF(26, 25, 31, 10));
    const qreal bit_top = second ? 12 : 34;
    body.addRect(QRectF(41, bit_top, 6, 14));
    body.addRect(QRectF(51, second ? bit_top + 3 : bit_top, 6, 11));
    body = body.simplified();
    shape(p, body.subtracted(hole), colour);
    p.fillRect(QRectF(32, 27, 20, 2.5), colour.lighter(150));
}

namespace {

// Top and bottom beams with vertical bars between: the frame of every gate.
void gate_frame(QPainter &p, const QColor &bars)
{
    for (const qreal x : {6.0, 19.0, 32.0, 45.0}) {
        p.fillRect(QRectF(x, 0, 9, SIZE), INK);
        p.fillRect(QRectF(x + 3, 0, 3, SIZE), bars);
    }
    rect(p, QRectF(1, 2, 58, 8), bars.darker(130), 3);
    rect(p, QRectF(1, 50, 58, 8), bars.darker(130), 3);
}

} // namespace

// Bars in the key's colour with a padlock of the same colour; the second
// gate's padlock bears its key's diamond instead of a keyhole.
void locked_gate(QPainter &p, const QColor &colour, bool second)
{
    gate_frame(p, colour);
    QPainterPath shackle;
    shackle.addRoundedRect(QRectF(20, 13, 20, 24), 10, 10);
    QPainterPath inner;
    inner.addRoundedRect(QRectF(25.5, 18.5, 9, 14), 4.5, 4.5);
    shape(p, shackle.subtracted(inner), QColor(200, 204, 214), 3);
    rect(p, QRectF(14, 27, 32, 22), colour, 3.5, 3);
    if (second) {
        mark(p, Mark::Diamond, {30, 38}, 8, WHITE, 3);
        return;
    }
    ellipse(p, {30, 35}, 3.5, 3.5, INK, 0);
    polygon(p, {{28, 36}, {32, 36}, {33, 44}, {27, 44}}, INK, 0);
}

// Grey bars with a green arrow: pass only this way.
void one_way_gate(QPainter &p, Dir dir)
{
    gate_frame(p, QColor(176, 182, 196));
    p.save();
    face(p, dir);
    polygon(p, {{30, 8}, {50, 30}, {38, 30}, {38, 52}, {22, 52}, {22, 30}, {10, 30}},
            QColor(60, 210, 80));
    p.restore();
}

// Grey bars with a curved orange arrow: the gate flips over as it is passed.
// The arrow swings from one top corner down to the far side, so the two
// gates are mirror images across the whole cell, not only at the head.
void flipper_gate(QPainter &p, Dir dir)
{
    gate_frame(p, QColor(176, 182, 196));
    p.save();
    if (dir == Dir::Left) {
        p.translate(SIZE, 0);
        p.scale(-1, 1);
    }
    // Drawn flipping to the right; mirrored for the left.
    QPainterPath turn;
    turn.moveTo(9, 15);
    turn.cubicTo(30, 12, 44, 18, 45, 34);
    const QColor orange(255, 150, 30);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(INK, 15, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(turn);
    p.setPen(QPen(orange, 8, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(turn);
    polygon(p, {{31, 30}, {59, 30}, {45, 50}}, orange);
    p.restore();
}

// An oval ring with a dark heart. Every colour has its own white sign in the
// heart, since saving pairs portals by colour and some colours look alike to
// colour-blind eyes.
void portal(QPainter &p, const QColor &colour, Mark sign)
{
    QPainterPath ring;
    ring.addEllipse(QPointF(30, 30), 23, 29);
    QPainterPath hole;
    hole.addEllipse(QPointF(30, 30), 16, 22);
    shape(p, ring.subtracted(hole), colour);
    ellipse(p, {30, 30}, 16, 22, colour.darker(260), 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(WHITE, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(11, 5, 38, 50), 100 * 16, 60 * 16);
    mark(p, sign, {30, 30}, 17, WHITE, 0);
}

} // namespace art
