#pragma once

// The drawing kit every tile shares: one ink, one outline weight, one arrow.
//
// Tiles are authored on a 60 x 60 canvas with antialiasing. The canvas scales
// them down to 20, 30 or 40 px WITHOUT smoothing, so nearest-neighbour sampling
// keeps only every third pixel at 20 px: anything that must survive (outlines,
// bars, feet, arrow stems) is at least 3 px wide, and shapes are bold.

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace art {

inline constexpr int SIZE = 60;
inline constexpr qreal OUTLINE = 3.5;

// The one outline colour: a near-black violet reads on the blue canvas and on
// every tile colour.
inline const QColor INK(28, 22, 36);
inline const QColor WHITE(255, 255, 255);

enum class Dir { Up, Down, Left, Right };

// Turns the painter about the tile's centre so a picture drawn pointing up
// points `dir` instead. Callers save/restore around it.
void face(QPainter &p, Dir dir);

QPen ink_pen(qreal width = OUTLINE);

// Fills `path` and outlines it in ink.
void shape(QPainter &p, const QPainterPath &path, const QColor &fill, qreal outline = OUTLINE);
void ellipse(QPainter &p, QPointF centre, qreal rx, qreal ry, const QColor &fill,
             qreal outline = OUTLINE);
void rect(QPainter &p, const QRectF &r, const QColor &fill, qreal outline = OUTLINE,
          qreal radius = 0);
void polygon(QPainter &p, std::initializer_list<QPointF> points, const QColor &fill,
             qreal outline = OUTLINE);
// A thick ink line with round ends.
void stroke(QPainter &p, std::initializer_list<QPointF> points, qreal width,
            const QColor &colour = INK);

// "This way": a white block arrow with an ink outline, `length` long, centred
// on `centre`, pointing `dir`. Moving bricks, moving candies and the
// travelling multipliers show the way they move with it, mines the way they
// face. A head 40 wide reads at 20 px.
void arrow(QPainter &p, Dir dir, QPointF centre, qreal length, qreal head_width);

// Text made of thick strokes (white with an ink rim), so it reads at 20 px
// and needs no font. Knows the characters "x", "2" and "4"; `box` is filled by
// the glyphs side by side.
void glyphs(QPainter &p, const QString &text, const QRectF &box, qreal weight = 6);

// A five-pointed star centred on `c`.
QPainterPath star_path(QPointF c, qreal outer, qreal inner);

// The signs that tell colour siblings apart without colour (portals, coins,
// the second gate's padlock): a bold shape, white unless told, with an ink
// rim, about 2 * `radius` across so it survives at 20 px.
enum class Mark { Ring, Square, Triangle, Star, Bar, Dot, Diamond };
void mark(QPainter &p, Mark kind, QPointF centre, qreal radius, const QColor &fill = WHITE,
          qreal outline = OUTLINE);

// A jagged gap through the block down to the ground, and chipped lower
// corners: the sign of every crumbling block, drawn over the picture of its
// solid sibling, which stays whole enough to show its material.
void crumble(QPainter &p);

} // namespace art
