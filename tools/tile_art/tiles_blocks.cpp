// Ground and blocks: they fill the whole cell, so rows of them join up.
#include "families.h"

namespace art {

namespace {

// A block with a light top-left rim and a dark bottom-right rim, so each one
// reads as raised even at 20 px.
void bevelled(QPainter &p, const QRectF &r, const QColor &face_colour, const QColor &light,
              const QColor &dark, qreal rim = 4)
{
    p.setPen(Qt::NoPen);
    p.setBrush(dark);
    p.drawRect(r);
    p.setBrush(light);
    p.drawPolygon(QPolygonF({r.topLeft(), r.topRight(), r.topRight() + QPointF(-rim, rim),
                             r.bottomLeft() + QPointF(rim, -rim), r.bottomLeft()}));
    p.setBrush(face_colour);
    p.drawRect(r.adjusted(rim, rim, -rim, -rim));
}

// Running bond: three courses of 17 px bricks over 3 px of mortar, the middle
// course offset by half a brick.
void brick_courses(QPainter &p, const QColor &brick_colour, const QColor &mortar)
{
    p.fillRect(QRectF(0, 0, SIZE, SIZE), mortar);
    const QColor light = brick_colour.lighter(135);
    const QColor dark = brick_colour.darker(135);
    for (int course = 0; course < 3; ++course) {
        const qreal top = course * 20 + 3;
        const qreal offset = course == 1 ? -15 : 0;
        for (qreal left = offset; left < SIZE; left += 30) {
            const QRectF r(left + 3, top, 27, 17);
            bevelled(p, r.intersected(QRectF(0, 0, SIZE, SIZE)), brick_colour, light, dark, 3);
        }
    }
}

} // namespace

void brick(QPainter &p)
{
    brick_courses(p, QColor(196, 82, 42), QColor(58, 30, 22));
}

void moving_brick(QPainter &p, Dir dir)
{
    brick(p);
    arrow(p, dir, {30, 30}, 44, 40);
}

// The indestructible block: big grey stones, heavily bevelled.
void solid_brick(QPainter &p)
{
    p.fillRect(QRectF(0, 0, SIZE, SIZE), QColor(30, 28, 36));
    const QColor stone(132, 134, 146);
    for (int course = 0; course < 2; ++course) {
        const qreal top = course * 30 + 3;
        const qreal offset = course == 1 ? -15 : 0;
        for (qreal left = offset; left < SIZE; left += 30) {
            const QRectF r = QRectF(left + 3, top, 27, 27).intersected(QRectF(0, 0, SIZE, SIZE));
            bevelled(p, r, stone, QColor(206, 210, 220), QColor(72, 74, 86), 5);
        }
    }
}

void grass(QPainter &p)
{
    // Earth with a few stones, then a turf of blades hanging over it.
    p.fillRect(QRectF(0, 0, SIZE, SIZE), QColor(139, 90, 43));
    for (const QPointF c : {QPointF(12, 40), QPointF(40, 50), QPointF(48, 33), QPointF(22, 54)})
        ellipse(p, c, 4, 3, QColor(96, 60, 28), 0);
    QPainterPath turf;
    turf.moveTo(-1, -1);
    turf.lineTo(61, -1);
    turf.lineTo(61, 18);
    const qreal blades[] = {54, 48, 42, 36, 30, 24, 18, 12, 6, 0};
    bool tip = true;
    for (qreal x : blades) {
        turf.lineTo(x, tip ? 25 : 16);
        tip = !tip;
    }
    turf.lineTo(-1, 18);
    turf.closeSubpath();
    shape(p, turf, QColor(76, 176, 60), 3.5);
    p.fillRect(QRectF(0, 0, SIZE, 5), QColor(132, 220, 96));
}

// Smooth, pale and shiny: the slippery floor.
void ice(QPainter &p)
{
    p.fillRect(QRectF(0, 0, SIZE, SIZE), QColor(56, 120, 170));
    p.fillRect(QRectF(3, 3, 54, 54), QColor(214, 244, 255));
    p.fillRect(QRectF(3, 45, 54, 12), QColor(168, 220, 244));
    stroke(p, {{12, 36}, {34, 12}}, 6, WHITE);
    stroke(p, {{24, 40}, {40, 22}}, 4, WHITE);
    stroke(p, {{42, 44}, {50, 35}}, 4, WHITE);
}

// Ice cut into square blocks with dark joints: firm, not slick.
void packed_ice(QPainter &p)
{
    p.fillRect(QRectF(0, 0, SIZE, SIZE), QColor(36, 74, 118));
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 2; ++col) {
            const QRectF r(col * 30 + 3, row * 30 + 3, 25, 25);
            bevelled(p, r, QColor(150, 204, 240), QColor(226, 246, 255), QColor(92, 150, 200), 4);
            stroke(p, {r.topLeft() + QPointF(8, 15), r.topLeft() + QPointF(15, 8)}, 3, WHITE);
        }
    }
}

void sand(QPainter &p)
{
    p.fillRect(QRectF(0, 0, SIZE, SIZE), QColor(233, 196, 106));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(176, 132, 58));
    const QPointF grains[] = {{7, 8},   {25, 5},  {46, 10}, {15, 22}, {36, 19}, {54, 26},
                              {6, 37},  {27, 33}, {44, 39}, {17, 50}, {35, 52}, {53, 48}};
    for (const QPointF g : grains)
        p.drawRect(QRectF(g, QSizeF(3.5, 3.5)));
    stroke(p, {{3, 28}, {12, 24}, {21, 28}, {30, 24}}, 3, QColor(250, 226, 160));
    stroke(p, {{30, 45}, {39, 41}, {48, 45}, {57, 41}}, 3, QColor(250, 226, 160));
    p.fillRect(QRectF(0, 57, SIZE, 3), QColor(190, 148, 70));
}

void crate(QPainter &p)
{
    const QColor plank(222, 160, 86);
    rect(p, QRectF(3, 3, 54, 54), plank, 3.5);
    rect(p, QRectF(11, 11, 38, 38), QColor(168, 108, 46), 3);
    // The diagonal brace, clipped to the inner panel.
    p.save();
    p.setClipRect(QRectF(11, 11, 38, 38));
    polygon(p, {{6, 46}, {46, 6}, {54, 14}, {14, 54}}, plank, 3);
    p.restore();
    rect(p, QRectF(11, 11, 38, 38), Qt::transparent, 3);
    for (const QPointF c : {QPointF(7, 7), QPointF(53, 7), QPointF(7, 53), QPointF(53, 53)})
        ellipse(p, c, 2, 2, INK, 0);
}

} // namespace art
