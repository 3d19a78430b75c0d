// Which picture each cell kind gets. To change a tile, change its family's
// function (families.h says where it lives) or the colour/direction given here.
#include "tiles.h"

#include "cell_types.h"
#include "families.h"

namespace {

using namespace art;

// The two key colours are shared with the gates they open, so each key matches its gate by colour;
// the pink pair also passes `true`, the only other argument that tells it apart from the gold
// pair.
const QColor KEY_GOLD(255, 204, 34);
const QColor KEY_PINK(232, 72, 204);

// Draws one cell kind in 60-unit coordinates. The rotation set by `face` is never undone here,
// because the painter draws just this one tile and `draw_tile` ends it straight after.
void paint_tile(QPainter &p, int cell)
{
    switch (cell) {
    case BEAR: bear(p); break;
    case DOOR: door(p); break;
    case BAR: bar(p); break;
    case LADDER: ladder(p, false); break;
    case SLIPPERY_LADDER: ladder(p, true); break;
    case GRASS: grass(p); break;
    case SPRING: spring(p); break;
    case CRATE: crate(p); break;

    case CANDY_RED: candy(p, QColor(226, 34, 40)); break;
    case CANDY_BLUE: candy(p, QColor(36, 72, 236)); break;
    case CANDY_YELLOW: candy(p, QColor(255, 214, 30)); break;
    case CANDYBAR: candy_bar(p); break;
    case MOVE_CANDY_LEFT: moving_candy(p, Dir::Left); break;
    case MOVE_CANDY_RIGHT: moving_candy(p, Dir::Right); break;
    case MOVE_CANDY_UP: moving_candy(p, Dir::Up); break;
    case MOVE_CANDY_DOWN: moving_candy(p, Dir::Down); break;

    case BRICK: brick(p); break;
    case SOLID_BRICK: solid_brick(p); break;
    case MOVING_BRICK_UP: moving_brick(p, Dir::Up); break;
    case MOVING_BRICK_DOWN: moving_brick(p, Dir::Down); break;
    case MOVING_BRICK_LEFT: moving_brick(p, Dir::Left); break;
    case MOVING_BRICK_RIGHT: moving_brick(p, Dir::Right); break;
    // A crumbling block is its solid sibling, split; the metal one crumbles
    // from the solid brick.
    case CRUMBLE_BRICK: brick(p); crumble(p); break;
    // The crack is painted after the whole solid picture so that it lies on top of it; drawing it
    // first would let the block paint over the crack.
    case CRUMBLE_GRASS: grass(p); crumble(p); break;
    case CRUMBLE_METAL: solid_brick(p); crumble(p); break;
    case ICE: ice(p); break;
    case PACKED_ICE: packed_ice(p); break;
    case SAND: sand(p); break;

    // Hazards are named by the way they point (mines, lasers) or by the side
    // of the cell they sit on (spikes below point up).
    case MINE_UP: face(p, Dir::Up); mine(p); break;
    case MINE_DOWN: face(p, Dir::Down); mine(p); break;
    case MINE_LEFT: face(p, Dir::Left); mine(p); break;
    case MINE_RIGHT: face(p, Dir::Right); mine(p); break;
    case SPIKES_BELOW: face(p, Dir::Up); spikes(p); break;
    case SPIKES_ABOVE: face(p, Dir::Down); spikes(p); break;
    case SPIKES_RIGHT: face(p, Dir::Left); spikes(p); break;
    case SPIKES_LEFT: face(p, Dir::Right); spikes(p); break;
    case LASER_UP: face(p, Dir::Up); laser(p); break;
    case LASER_DOWN: face(p, Dir::Down); laser(p); break;
    case LASER_LEFT: face(p, Dir::Left); laser(p); break;
    case LASER_RIGHT: face(p, Dir::Right); laser(p); break;

    case KEY: key(p, KEY_GOLD, false); break;
    case KEY2: key(p, KEY_PINK, true); break;
    case GATE: locked_gate(p, KEY_GOLD, false); break;
    case GATE2: locked_gate(p, KEY_PINK, true); break;
    case GATE_LEFT: one_way_gate(p, Dir::Left); break;
    case GATE_RIGHT: one_way_gate(p, Dir::Right); break;
    case FLIPPER_GATE_LEFT: flipper_gate(p, Dir::Left); break;
    case FLIPPER_GATE_RIGHT: flipper_gate(p, Dir::Right); break;

    // Each portal gets a different mark as well as a colour, so the six still differ in the grey
    // row of the sibling sheet; PORTAL_BLUE also sits in the coin row, whose blue coin uses a
    // Square rather than this Triangle.
    case PORTAL_BLUE: portal(p, QColor(40, 96, 255), Mark::Triangle); break;
    case PORTAL_ORANGE: portal(p, QColor(255, 138, 24), Mark::Square); break;
    case PORTAL_PURPLE: portal(p, QColor(150, 56, 230), Mark::Bar); break;
    case PORTAL_RED: portal(p, QColor(226, 30, 36), Mark::Ring); break;
    case PORTAL_GREEN: portal(p, QColor(40, 196, 60), Mark::Dot); break;
    case PORTAL_YELLOW: portal(p, QColor(255, 226, 36), Mark::Diamond); break;

    case BUNNY: bunny(p, BunnyKind::Plain); break;
    case SCARED_BUNNY: bunny(p, BunnyKind::Scaredy); break;
    case SMART_BUNNY: bunny(p, BunnyKind::Smart); break;
    case FAST_BUNNY: bunny(p, BunnyKind::Fast); break;
    case GOLD_BUNNY: bunny(p, BunnyKind::Gold); break;
    case CHOCOLATE_BUNNY: bunny(p, BunnyKind::Chocolate); break;

    // The four coin marks differ from one another, so bronze and gold, which are close in hue,
    // stay apart without colour.
    case BRONZE_BONUS: coin(p, QColor(200, 118, 50), Mark::Bar); break;
    case SILVER_BONUS: coin(p, QColor(200, 208, 218), Mark::Ring); break;
    case GOLD_BONUS: coin(p, QColor(255, 204, 30), Mark::Star); break;
    case BLUE_BONUS: coin(p, QColor(44, 92, 255), Mark::Square); break;

    case SHIELD: potion(p, PotionKind::Shield); break;
    case BEARSERK: potion(p, PotionKind::Bearserk); break;
    case HEART: heart(p); break;
    case MULTIPLIER: multiplier(p); break;
    case MULTIPLIER2: multiplier2(p); break;
    case MULTIPLIER4X_LEFT: multiplier4x(p, Dir::Left); break;
    case MULTIPLIER4X_RIGHT: multiplier4x(p, Dir::Right); break;
    case MULTIPLIER4X_UP: multiplier4x(p, Dir::Up); break;
    case MULTIPLIER4X_DOWN: multiplier4x(p, Dir::Down); break;

    case ERASER: eraser(p); break;
    case BLANK: p.fillRect(QRect(0, 0, SIZE, SIZE), Qt::black); break;
    // Any value with no case, EMPTY among them, leaves the image as transparent as `draw_tile`
    // filled it.
    default: break; // EMPTY stays transparent
    }
}

} // namespace

QImage draw_tile(int cell)
{
    // Nothing is scaled here, so the 60-unit drawing fills the image only while NATIVE_CELL_SIZE
    // equals SIZE, the 60 px that tiles.h promises.
    QImage image(NATIVE_CELL_SIZE, NATIVE_CELL_SIZE, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared first so that undrawn areas show the
    // canvas.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint_tile(p, cell);
    // Ending the painter finishes every pending draw before the image is returned.
    p.end();
    return image;
}

QImage draw_icon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 60-unit tile onto `size` pixels: at 16 px each unit becomes 16 / 60 ≈ 0.27 px.
    p.scale(size / qreal(SIZE), size / qreal(SIZE));
    QPainterPath tile;
    // A rounded square inset 2 units; clipping to it keeps the grass and the bear inside its
    // corners.
    tile.addRoundedRect(QRectF(2, 2, 56, 56), 11, 11);
    p.setClipPath(tile);
    p.fillRect(QRectF(0, 0, SIZE, SIZE), QColor(83, 157, 208));
    p.save();
    // The grass, squashed to half height, runs from y 44 to 74, and the clip stops at 58. Only its
    // top 28 original units show: the turf, which ends at 25, plus a strip of earth.
    p.translate(0, 44);
    p.scale(1, 0.5);
    grass(p);
    p.restore();
    p.save();
    // At 0.77 scale the bear spans about 46 units, roughly x 7–53 and y 5–51, so it overlaps the
    // top of the grass.
    p.translate(7, 5);
    p.scale(0.77, 0.77);
    bear(p);
    p.restore();
    // Clipping is turned off so the outline stroke, which is centred on the clip edge, is not cut
    // in half.
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(ink_pen(2.5));
    p.drawPath(tile);
    p.end();
    return image;
}
