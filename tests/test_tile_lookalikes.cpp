// Siblings a designer must tell apart on the canvas at its smallest cell size,
// with normal colour vision, with either red-green deficiency and with no
// colour vision at all: each pair is drawn at 20 x 20 exactly as the canvas
// draws it, and enough of its pixels must differ noticeably for the two to be
// told apart at a glance. Colour alone never passes the last lens, so every
// family needs a second cue.
#include "test_support.h"

#include "cell_types.h"
#include "level_widget.h"

#include <QColorSpace>
#include <QColorTransform>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

enum class Vision { Normal, Deuteranopia, Protanopia, Monochromacy };

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado, Oliveira and Fernandes (2009), severity 1.0, on linear RGB: the
// two red-green deficiencies that remove a colour channel altogether.
constexpr Matrix DEUTERANOPIA = {{{0.367322, 0.860646, -0.227968},
                                  {0.280085, 0.672501, 0.047413},
                                  {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix PROTANOPIA = {{{0.152286, 1.052583, -0.204868},
                                {0.114503, 0.786281, 0.099216},
                                {-0.003882, -0.048116, 1.051998}}};

struct Lab {
    double l, a, b;
};

// The tile as the canvas shows it at cell size 20: over the canvas's blue,
// scaled without smoothing.
QImage at_cell_size_20(int cell)
{
    QImage image(DEFAULT_CELL_SIZE, DEFAULT_CELL_SIZE, QImage::Format_ARGB32);
    image.fill(QColor(83, 157, 208));
    const QPixmap *pixmap = level_widget::cell_pixmap(cell);
    if (!pixmap || pixmap->isNull())
        return {};
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawPixmap(QRect(0, 0, DEFAULT_CELL_SIZE, DEFAULT_CELL_SIZE), *pixmap);
    p.end();
    return image;
}

// CIELAB (D65) of an opaque pixel, seen with `vision`; with no colour vision
// only the lightness is left. Qt decodes sRGB; the deficiency simulation and
// Lab itself are plain formulas Qt does not offer.
Lab seen(QRgb pixel, Vision vision)
{
    static const QColorTransform to_linear = QColorSpace(QColorSpace::SRgb)
                                                 .transformationToColorSpace(
                                                     QColorSpace(QColorSpace::SRgbLinear));
    const QRgba64 l = to_linear.map(QRgba64::fromArgb32(pixel));
    std::array<double, 3> rgb = {l.red() / 65535.0, l.green() / 65535.0, l.blue() / 65535.0};
    if (vision == Vision::Deuteranopia || vision == Vision::Protanopia) {
        const Matrix &m = vision == Vision::Deuteranopia ? DEUTERANOPIA : PROTANOPIA;
        std::array<double, 3> out{};
        for (int i = 0; i < 3; ++i)
            out[i] = std::clamp(m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2], 0.0, 1.0);
        rgb = out;
    }
    const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
    const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
    auto f = [](double t) {
        constexpr double d = 6.0 / 29.0;
        return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
    };
    if (vision == Vision::Monochromacy)
        return {116 * f(y) - 16, 0, 0};
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

int differing_pixels(const QImage &a, const QImage &b, Vision vision, double threshold)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Lab p = seen(a.pixel(x, y), vision);
            const Lab q = seen(b.pixel(x, y), vision);
            const double de = std::hypot(p.l - q.l, p.a - q.a, p.b - q.b);
            count += de >= threshold;
        }
    return count;
}

} // namespace

class TestTileLookalikes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { init_pixmaps(); }

    void siblings_differ_at_cell_size_20_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        auto pair = [](int a, int b) {
            QTest::addRow("%s / %s", CELL_TO_IMAGE[a], CELL_TO_IMAGE[b]) << a << b;
        };
        auto every_pair = [&](std::initializer_list<int> family) {
            for (auto a = family.begin(); a != family.end(); ++a)
                for (auto b = a + 1; b != family.end(); ++b)
                    pair(*a, *b);
        };
        pair(FLIPPER_GATE_LEFT, FLIPPER_GATE_RIGHT);
        // Orange and green arrows look alike to red-green eyes.
        pair(FLIPPER_GATE_LEFT, GATE_LEFT);
        pair(FLIPPER_GATE_RIGHT, GATE_RIGHT);
        // Each key opens only its own gate.
        pair(KEY, KEY2);
        pair(GATE, GATE2);
        // Saving refuses a portal without its partner of the same colour.
        every_pair({PORTAL_BLUE, PORTAL_ORANGE, PORTAL_PURPLE, PORTAL_RED, PORTAL_GREEN,
                    PORTAL_YELLOW});
        every_pair({BRONZE_BONUS, SILVER_BONUS, GOLD_BONUS, BLUE_BONUS});
        // Round, the same colour, a white sign: a coin must not pass for a portal.
        pair(BRONZE_BONUS, PORTAL_ORANGE);
        pair(GOLD_BONUS, PORTAL_YELLOW);
        pair(BLUE_BONUS, PORTAL_BLUE);
        // A crumbling floor taken for a solid one ruins a level; and each
        // crumbling kind must read as its own material.
        pair(BRICK, CRUMBLE_BRICK);
        pair(GRASS, CRUMBLE_GRASS);
        pair(SOLID_BRICK, CRUMBLE_METAL);
        every_pair({CRUMBLE_BRICK, CRUMBLE_GRASS, CRUMBLE_METAL});
        // Opposite ways of one thing that moves or fires: a mine facing the
        // wrong way, or a candy running off the other side, breaks the level.
        for (const auto &[first, second] :
             {std::pair{MINE_LEFT, MINE_RIGHT}, {MINE_UP, MINE_DOWN}, {LASER_LEFT, LASER_RIGHT},
              {LASER_UP, LASER_DOWN}, {MULTIPLIER4X_LEFT, MULTIPLIER4X_RIGHT},
              {MULTIPLIER4X_UP, MULTIPLIER4X_DOWN}, {MOVE_CANDY_LEFT, MOVE_CANDY_RIGHT},
              {MOVE_CANDY_UP, MOVE_CANDY_DOWN}})
            pair(first, second);
        // A row of bars is a ceiling to hang from; missed, the level is unplayable.
        pair(BAR, EMPTY);
        for (const int bunny : {BUNNY, SCARED_BUNNY, FAST_BUNNY, GOLD_BUNNY, CHOCOLATE_BUNNY})
            pair(bunny, SMART_BUNNY);
    }

    void siblings_differ_at_cell_size_20()
    {
        // A pixel differs noticeably when the two colours are at least 20 apart
        // in CIELAB (CIE76): about nine times the smallest difference seen
        // between large patches side by side, so it counts colours told apart
        // at a glance in a 20 px tile, not shades. A pair must differ in at
        // least 64 of the 400 pixels (16%, an 8 x 8 patch): a sign or a change
        // of outline that size reads at once, while the lookalikes designers
        // reported differed in 25 to 56 pixels, and colour twins such as the
        // red and green portals under deuteranopia in fewer still.
        constexpr double NOTICEABLE = 20;
        constexpr int ENOUGH = 64;
        QFETCH(int, first);
        QFETCH(int, second);
        const QImage a = at_cell_size_20(first);
        const QImage b = at_cell_size_20(second);
        QVERIFY(!a.isNull() && !b.isNull());
        struct Lens {
            const char *name;
            Vision vision;
        };
        const Lens lenses[] = {{"normal vision", Vision::Normal},
                               {"deuteranopia", Vision::Deuteranopia},
                               {"protanopia", Vision::Protanopia},
                               {"no colour vision", Vision::Monochromacy}};
        QStringList margins;
        int fewest = 400;
        const char *worst = "";
        for (const Lens &lens : lenses) {
            const int count = differing_pixels(a, b, lens.vision, NOTICEABLE);
            margins << QStringLiteral("%1 %2").arg(QLatin1String(lens.name)).arg(count);
            if (count < fewest) {
                fewest = count;
                worst = lens.name;
            }
        }
        // The margins, for whoever redraws these tiles next.
        qInfo("differing pixels: %s", qPrintable(margins.join(QStringLiteral(", "))));
        QVERIFY2(fewest >= ENOUGH, qPrintable(QStringLiteral("alike with %1: only %2 pixels differ")
                                                  .arg(QLatin1String(worst))
                                                  .arg(fewest)));
    }
};

PWK_TEST_MAIN(TestTileLookalikes)
#include "test_tile_lookalikes.moc"
