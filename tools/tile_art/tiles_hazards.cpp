// Hazards. Each is drawn pointing up, mounted on the bottom of the cell;
// tiles.cpp turns it with face() for the other three ways.
#include "families.h"

namespace art {

// A dark dome with a red light on a base plate with warning stripes.
void mine(QPainter &p)
{
    rect(p, QRectF(6, 47, 48, 11), QColor(255, 200, 30), 3.5);
    p.save();
    p.setClipRect(QRectF(8, 49, 44, 7));
    for (qreal x = 4; x < 56; x += 12)
        polygon(p, {{x, 58}, {x + 6, 58}, {x + 12, 46}, {x + 6, 46}}, INK, 0);
    p.restore();
    stroke(p, {{12, 30}, {5, 24}}, 5);
    stroke(p, {{48, 30}, {55, 24}}, 5);
    QPainterPath dome;
    dome.moveTo(10, 48);
    dome.arcTo(QRectF(10, 16, 40, 66), 180, -180);
    dome.closeSubpath();
    shape(p, dome, QColor(58, 58, 72));
    // The way it faces, as big as a moving brick's arrow: at 20 px a small
    // light on top is all that tells one way from the other.
    arrow(p, Dir::Up, {30, 32}, 30, 40);
    rect(p, QRectF(26, 8, 8, 10), QColor(120, 126, 140), 3);
    ellipse(p, {30, 8}, 6, 6, QColor(255, 40, 40), 3);
    ellipse(p, {28.5, 6.5}, 2, 2, WHITE, 0);
}

// Three steel points on a base strip.
void spikes(QPainter &p)
{
    for (const qreal left : {1.0, 21.0, 41.0}) {
        polygon(p, {{left, 52}, {left + 9, 8}, {left + 18, 52}}, QColor(214, 220, 232));
        polygon(p, {{left + 9, 12}, {left + 16, 50}, {left + 9, 50}}, QColor(150, 158, 176), 0);
    }
    rect(p, QRectF(-2, 50, 64, 9), QColor(96, 100, 116), 3.5);
}

// An emitter on the floor firing a red beam out through the far edge.
void laser(QPainter &p)
{
    p.fillRect(QRectF(21, 18, 18, 22), INK);
    p.fillRect(QRectF(24, 18, 12, 22), QColor(255, 36, 36));
    p.fillRect(QRectF(28, 18, 4, 22), QColor(255, 220, 220));
    // The beam ends in a head as wide as a moving brick's arrow, so the way it
    // fires reads at 20 px.
    polygon(p, {{30, 1}, {50, 23}, {10, 23}}, WHITE);
    rect(p, QRectF(18, 32, 24, 10), QColor(150, 156, 172), 3);
    rect(p, QRectF(8, 40, 44, 18), QColor(80, 86, 104), 3.5, 4);
    ellipse(p, {30, 49}, 5, 5, QColor(255, 60, 60), 2.5);
}

} // namespace art
