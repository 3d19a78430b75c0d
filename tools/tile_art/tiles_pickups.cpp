// Things the bear collects: candies, coins, potions, the heart, multipliers;
// and the eraser tool.
#include "families.h"

namespace art {

namespace {

// A wrapped sweet centred on `c`, `scale` times the full size.
void wrapped_sweet(QPainter &p, QPointF c, qreal scale, const QColor &colour)
{
    p.save();
    p.translate(c);
    p.scale(scale, scale);
    const qreal w = OUTLINE / scale;
    const QColor wrapper = colour.lighter(130);
    polygon(p, {{-12, 0}, {-27, -13}, {-23, 0}, {-27, 13}}, wrapper, w);
    polygon(p, {{12, 0}, {27, -13}, {23, 0}, {27, 13}}, wrapper, w);
    ellipse(p, {0, 0}, 16, 14, colour, w);
    p.setPen(QPen(colour.lighter(170), 4 / scale, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(-11, -10, 22, 20), 100 * 16, 70 * 16);
    p.restore();
}

QPointF step(Dir dir)
{
    switch (dir) {
    case Dir::Up: return {0, -1};
    case Dir::Down: return {0, 1};
    case Dir::Left: return {-1, 0};
    case Dir::Right: return {1, 0};
    }
    return {};
}

// A round badge with a thick rim: the look shared by the multipliers.
void badge(QPainter &p, QPointF c, qreal r, const QColor &colour)
{
    ellipse(p, c, r, r, colour);
    p.setPen(QPen(colour.lighter(150), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r - 4, r - 4);
}

} // namespace

void candy(QPainter &p, const QColor &colour)
{
    wrapped_sweet(p, {30, 30}, 1.0, colour);
}

// A chocolate bar, half unwrapped.
void candy_bar(QPainter &p)
{
    const QColor choc(110, 58, 28);
    rect(p, QRectF(3, 11, 54, 38), choc, 3.5, 3);
    for (const qreal x : {13.5, 24.5})
        p.fillRect(QRectF(x, 13, 3, 34), choc.darker(160));
    p.fillRect(QRectF(5, 28.5, 27, 3), choc.darker(160));
    p.fillRect(QRectF(5, 13, 27, 3), choc.lighter(160));
    polygon(p, {{32, 8}, {58, 8}, {58, 52}, {32, 52}, {36, 41}, {31, 30}, {36, 19}},
            QColor(220, 36, 48));
    p.fillRect(QRectF(43, 9.5, 7, 41), QColor(255, 214, 60));
}

// A pink sweet with the arrow of its way in front of it. The arrow's head is
// as big as a moving brick's, so opposite ways differ at 20 px; across its
// way the sweet is narrow, which leaves the arrow more room.
void moving_candy(QPainter &p, Dir dir)
{
    const QPointF d = step(dir);
    const bool across = dir == Dir::Left || dir == Dir::Right;
    const qreal length = across ? 26 : 32;
    wrapped_sweet(p, QPointF(30, 30) - d * (across ? 11 : 14), 0.75, QColor(236, 80, 200));
    arrow(p, dir, QPointF(30, 30) + d * (29 - length / 2), length, 40);
}

// Coins of each worth carry their own sign, so worth never hangs on the
// metal's colour alone.
//
// A coin, not a ring like a portal: a milled rim lit at the top left and
// shaded at the bottom right around a flat face, and a white glint on it.
void coin(QPainter &p, const QColor &colour, Mark sign)
{
    const QPointF c(30, 30);
    ellipse(p, c, 26, 26, colour.darker(160));
    QPainterPath disc;
    disc.addEllipse(c, 24.5, 24.5);
    QPainterPath lit;
    lit.addPolygon(QPolygonF({QPointF(0, 0), QPointF(60, 0), QPointF(0, 60)}));
    shape(p, disc.intersected(lit), colour.lighter(140), 0);
    ellipse(p, c, 19, 19, colour, 0);
    mark(p, sign, {30, 30.5}, 15);
    // The glint: a four-pointed sparkle on the lit rim.
    const QPointF g(15, 15);
    polygon(p,
            {g + QPointF(0, -12), g + QPointF(3.5, -3.5), g + QPointF(12, 0),
             g + QPointF(3.5, 3.5), g + QPointF(0, 12), g + QPointF(-3.5, 3.5),
             g + QPointF(-12, 0), g + QPointF(-3.5, -3.5)},
            WHITE, 2.5);
}

// One flask for every potion; the brew and its mark tell them apart.
void potion(QPainter &p, PotionKind kind)
{
    const QColor brew = kind == PotionKind::Shield ? QColor(40, 214, 230) : QColor(236, 44, 28);
    const QColor glass(226, 240, 250);
    QPainterPath flask;
    flask.addEllipse(QPointF(30, 40), 18, 17);
    flask.addRect(QRectF(23, 10, 14, 20));
    flask = flask.simplified();
    shape(p, flask, glass);
    QPainterPath liquid;
    liquid.addEllipse(QPointF(30, 40), 14.5, 13.5);
    QPainterPath above;
    above.addRect(QRectF(0, 0, SIZE, 33));
    shape(p, liquid.subtracted(above), brew, 0);
    rect(p, QRectF(21, 4, 18, 9), QColor(150, 96, 50), 3, 2);
    if (kind == PotionKind::Shield) {
        QPainterPath emblem;
        emblem.moveTo(23, 36);
        emblem.lineTo(37, 36);
        emblem.lineTo(37, 42);
        emblem.quadTo(37, 49, 30, 53);
        emblem.quadTo(23, 49, 23, 42);
        emblem.closeSubpath();
        shape(p, emblem, WHITE, 2.5);
    } else {
        // Claw marks.
        for (const qreal x : {22.0, 29.0, 36.0})
            stroke(p, {{x, 37}, {x + 5, 51}}, 3.5, WHITE);
    }
    p.setPen(QPen(WHITE, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(16, 27, 28, 26), 120 * 16, 50 * 16);
}

// The extra life.
void heart(QPainter &p)
{
    QPainterPath path;
    path.moveTo(30, 55);
    path.cubicTo(10, 40, 2, 30, 4, 18);
    path.cubicTo(6, 6, 24, 2, 30, 16);
    path.cubicTo(36, 2, 54, 6, 56, 18);
    path.cubicTo(58, 30, 50, 40, 30, 55);
    path.closeSubpath();
    shape(p, path, QColor(232, 32, 56));
    ellipse(p, {17, 19}, 5, 4, QColor(255, 170, 180), 0);
}

// A golden star with a multiplication sign.
void multiplier(QPainter &p)
{
    shape(p, star_path({30, 32}, 28, 14), QColor(255, 200, 30));
    glyphs(p, QStringLiteral("x"), QRectF(21, 18, 18, 22), 6);
}

// A green badge reading x2.
void multiplier2(QPainter &p)
{
    badge(p, {30, 30}, 26, QColor(40, 170, 60));
    glyphs(p, QStringLiteral("x2"), QRectF(11, 16, 38, 27), 6);
}

// A purple badge reading 4x, travelling the arrow's way.
void multiplier4x(QPainter &p, Dir dir)
{
    const QPointF d = step(dir);
    const QPointF c = QPointF(30, 30) - d * 10;
    badge(p, c, 19, QColor(150, 56, 220));
    glyphs(p, QStringLiteral("4x"), QRectF(c.x() - 14, c.y() - 10, 28, 20), 5.5);
    // Only the head, as big as a moving brick's arrow's: it starts at the
    // badge's rim, so the glyphs stay whole.
    arrow(p, dir, QPointF(30, 30) + d * 17.5, 23, 40);
}

// A pink rubber with a blue sleeve, lying at a slant.
void eraser(QPainter &p)
{
    p.save();
    p.translate(30, 32);
    p.rotate(-35);
    rect(p, QRectF(-26, -12, 52, 24), QColor(246, 140, 170), 3.5, 4);
    rect(p, QRectF(2, -12, 24, 24), QColor(50, 100, 220), 3.5, 4);
    p.fillRect(QRectF(-22, -8, 20, 3), QColor(255, 200, 215));
    p.restore();
    for (const QPointF c : {QPointF(10, 54), QPointF(18, 57), QPointF(6, 46)})
        ellipse(p, c, 2.5, 2.5, QColor(246, 140, 170), 2);
}

} // namespace art
