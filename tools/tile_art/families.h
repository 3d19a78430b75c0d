#pragma once

// One painting function per tile family. Each paints onto a fresh, transparent
// 60 x 60 image; tiles.cpp says which kind uses which function with which
// colour or direction.

#include "kit.h"

namespace art {

// Ground and blocks (tiles_blocks.cpp): fill the whole cell.
void brick(QPainter &p);
void solid_brick(QPainter &p);
void moving_brick(QPainter &p, Dir dir);
void grass(QPainter &p);
void ice(QPainter &p);
void packed_ice(QPainter &p);
void sand(QPainter &p);
void crate(QPainter &p);

// Creatures (tiles_creatures.cpp).
void bear(QPainter &p);
enum class BunnyKind { Plain, Scaredy, Smart, Fast, Gold, Chocolate };
void bunny(QPainter &p, BunnyKind kind);

// Things to climb, pass and open (tiles_objects.cpp).
void door(QPainter &p);
void bar(QPainter &p);
void ladder(QPainter &p, bool slippery);
void spring(QPainter &p);
void key(QPainter &p, const QColor &colour, bool second);
void locked_gate(QPainter &p, const QColor &colour, bool second);
void one_way_gate(QPainter &p, Dir dir);
void flipper_gate(QPainter &p, Dir dir);
void portal(QPainter &p, const QColor &colour, Mark sign);

// Hazards (tiles_hazards.cpp): drawn pointing up, turned by face().
void mine(QPainter &p);
void spikes(QPainter &p);
void laser(QPainter &p);

// Pick-ups (tiles_pickups.cpp).
void candy(QPainter &p, const QColor &colour);
void candy_bar(QPainter &p);
void moving_candy(QPainter &p, Dir dir);
void coin(QPainter &p, const QColor &colour, Mark sign);
enum class PotionKind { Shield, Bearserk };
void potion(QPainter &p, PotionKind kind);
void heart(QPainter &p);
void multiplier(QPainter &p);
void multiplier2(QPainter &p);
void multiplier4x(QPainter &p, Dir dir);
void eraser(QPainter &p);

} // namespace art
