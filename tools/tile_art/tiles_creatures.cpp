// The hero and the bunnies, seen from the front.
#include "families.h"

namespace art {

// The hero: a round brown bear face with round ears and a pale muzzle.
void bear(QPainter &p)
{
    const QColor fur(156, 92, 40);
    const QColor pale(236, 196, 146);
    ellipse(p, {13, 14}, 9.5, 9.5, fur);
    ellipse(p, {47, 14}, 9.5, 9.5, fur);
    ellipse(p, {13, 14}, 4.5, 4.5, pale, 0);
    ellipse(p, {47, 14}, 4.5, 4.5, pale, 0);
    ellipse(p, {30, 34}, 24, 23, fur);
    ellipse(p, {30, 44}, 12, 9.5, pale, 3);
    ellipse(p, {20, 29}, 3.8, 4.5, INK, 0);
    ellipse(p, {40, 29}, 3.8, 4.5, INK, 0);
    // Just a nose on the muzzle: a mouth line turns into a grimace at 20 px.
    ellipse(p, {30, 40}, 6.5, 4.5, INK, 0);
}

namespace {

struct BunnyLook {
    QColor fur;
    QColor inner_ear;
    QColor feet;
    qreal shift = 0; // the fast bunny runs ahead of its speed lines
};

BunnyLook look_of(BunnyKind kind)
{
    const QColor white(244, 244, 248);
    const QColor pink(246, 170, 190);
    switch (kind) {
    case BunnyKind::Plain: return {white, pink, QColor(250, 212, 222), 0};
    case BunnyKind::Scaredy: return {white, pink, QColor(232, 28, 28), 0};
    case BunnyKind::Smart: return {white, pink, QColor(30, 78, 240), 0};
    case BunnyKind::Fast: return {QColor(170, 174, 192), pink, QColor(250, 212, 222), 6};
    case BunnyKind::Gold: return {QColor(255, 204, 40), QColor(255, 238, 140), QColor(214, 150, 20), 0};
    case BunnyKind::Chocolate:
        return {QColor(122, 70, 34), QColor(176, 118, 70), QColor(84, 46, 20), 0};
    }
    return {};
}

} // namespace

// Every bunny shares one silhouette (long ears, round head, big feet); the
// kinds differ in fur and feet, which the game's own hints point to: the
// scaredy bunny has red feet, the smart one blue feet.
void bunny(QPainter &p, BunnyKind kind)
{
    const BunnyLook look = look_of(kind);
    p.save();
    p.translate(look.shift, 0);

    if (kind == BunnyKind::Fast) {
        for (const qreal y : {22.0, 34.0, 46.0})
            stroke(p, {{-4, y}, {8, y}}, 4);
    }

    // Ears; the chocolate bunny's left ear has a bite out of it.
    QPainterPath left_ear;
    left_ear.addEllipse(QPointF(22, 13), 6, 12);
    if (kind == BunnyKind::Chocolate) {
        QPainterPath bite;
        bite.addEllipse(QPointF(16, 3), 8, 8);
        left_ear = left_ear.subtracted(bite);
    }
    // The scaredy bunny's ears droop flat to the sides; the fast one's are
    // swept back by the wind.
    for (const int side : {-1, 1}) {
        qreal turn = 0;
        if (kind == BunnyKind::Scaredy)
            turn = side * 55;
        else if (kind == BunnyKind::Fast)
            turn = -35;
        p.save();
        p.translate(30.0 + side * 8, 24);
        p.rotate(turn);
        p.translate(-30.0 - side * 8, -24);
        if (side < 0)
            shape(p, left_ear, look.fur);
        else
            ellipse(p, {38, 13}, 6, 12, look.fur);
        ellipse(p, {30.0 + side * 8, 15}, 2.5, 7, look.inner_ear, 0);
        p.restore();
    }

    ellipse(p, {30, 45}, 15, 11, look.fur);                // body
    ellipse(p, {19, 53}, 9, 5.5, look.feet, 3);             // feet
    ellipse(p, {41, 53}, 9, 5.5, look.feet, 3);
    ellipse(p, {30, 29}, 15, 12.5, look.fur);                // head

    if (kind == BunnyKind::Scaredy) {
        // Wide-open eyes and a little round mouth.
        ellipse(p, {24, 28}, 2.5, 3.5, INK, 0);
        ellipse(p, {36, 28}, 2.5, 3.5, INK, 0);
        ellipse(p, {30, 38.5}, 2.5, 2, INK, 0);
    } else if (kind == BunnyKind::Smart) {
        // Spectacles.
        ellipse(p, {23.5, 28}, 5.5, 5, QColor(210, 236, 255), 3);
        ellipse(p, {36.5, 28}, 5.5, 5, QColor(210, 236, 255), 3);
        ellipse(p, {23.5, 28}, 2, 2, INK, 0);
        ellipse(p, {36.5, 28}, 2, 2, INK, 0);
    } else {
        const QColor eye = kind == BunnyKind::Plain ? QColor(210, 20, 40) : INK;
        ellipse(p, {24, 27}, 3, 3.5, eye, 0);
        ellipse(p, {36, 27}, 3, 3.5, eye, 0);
    }
    ellipse(p, {30, 34}, 3, 2.5, QColor(236, 96, 130), 0);
    if (kind == BunnyKind::Smart) {
        // A mortarboard, its tassel in the feet's blue: a silhouette of its
        // own, not only spectacles, so the smart bunny never passes for the plain one.
        rect(p, QRectF(19, 12, 22, 8), QColor(44, 44, 62), 3);
        polygon(p, {{3, 10}, {30, 2}, {57, 10}, {30, 18}}, QColor(44, 44, 62));
        stroke(p, {{30, 10}, {52, 12}, {52, 24}}, 3.5, look.feet);
    }
    if (kind == BunnyKind::Gold)
        polygon(p, {{48, 34}, {50, 39}, {55, 41}, {50, 43}, {48, 48}, {46, 43}, {41, 41},
                    {46, 39}},
                WHITE, 2);
    p.restore();
}

} // namespace art
