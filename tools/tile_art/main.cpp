// Draws the tile images, the application icon and, on request, preview sheets.
//
//   tile_art IMAGES_DIR [ICON_THEME_DIR]
//       the 76 tiles and pwkeditor.png into IMAGES_DIR; with ICON_THEME_DIR,
//       the icon as hicolor/<N>x<N>/apps/pwkeditor.png for the desktop.
//   tile_art --preview OUT_DIR
//       the palette at cell sizes 20, 30 and 40 and a sample level at 20 and
//       40, scaled without smoothing as the canvas draws them; and the sibling
//       sheet: each family that must not need colour vision at 20 and 60 px,
//       as seen with normal vision, deuteranopia, protanopia and no colour
//       vision at all.
#include "cell_types.h"
#include "plain_png.h"
#include "tiles.h"

#include <QColorSpace>
#include <QColorTransform>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

bool save(const QImage &image, const QString &path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !image.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// What the editor reads at every start, in the form cheapest to decode.
bool save_plain(const QImage &image, const QString &path)
{
    QFile file(path);
    const QByteArray png = plain_png(image);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.flush()) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The canvas's own look: blue ground, black grid, tiles over the top-left lines.
QImage canvas(int cols, int rows, int cs)
{
    QImage image(cols * cs + 1, rows * cs + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(83, 157, 208));
    QPainter p(&image);
    p.setPen(Qt::black);
    for (int x = 0; x <= cols; ++x)
        p.drawLine(x * cs, 0, x * cs, rows * cs);
    for (int y = 0; y <= rows; ++y)
        p.drawLine(0, y * cs, cols * cs, y * cs);
    return image;
}

void put(QImage &image, int col, int row, int cs, const QImage &tile)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(col * cs, row * cs, cs, cs), tile);
}

// A made-up level that puts most kinds next to their usual neighbours.
const char *const SAMPLE_LEVEL[] = {
    "#############################",
    "#  G   U   W   B       h    #",
    "# ---------        *****  s #",
    "#  |      E  1       |   %  #",
    "#**|*****;;;***** ***|***   #",
    "#  |  2     3   4    |  5   #",
    "#ggggg:::gg  >>>   gggOgggg #",
    "#  y  T  Y  t  [  ]  (  )O  #",
    "#.......///////~~~~~~~~ O   #",
    "#  L  r  A  e  Q  w    ,,,  #",
    "#  R i b u  x I V Z F H     #",
    "#mMnN  kK{}  acdf  @ @      #",
    "#  ^ v < >  q p o l        S#",
    "#                    ---    #",
    "#  P    kkk            D    #",
    "#ggggggggggggggggggggggggggg#",
    "#***************************#",
    "#############################",
};

// Siblings a designer tells apart by more than colour: one row each.
const std::initializer_list<int> SIBLINGS[] = {
    {FLIPPER_GATE_LEFT, FLIPPER_GATE_RIGHT, GATE_LEFT, GATE_RIGHT},
    {KEY, KEY2, GATE, GATE2},
    {PORTAL_BLUE, PORTAL_ORANGE, PORTAL_PURPLE, PORTAL_RED, PORTAL_GREEN, PORTAL_YELLOW},
    {BRONZE_BONUS, SILVER_BONUS, GOLD_BONUS, BLUE_BONUS, PORTAL_BLUE},
    {BRICK, CRUMBLE_BRICK, GRASS, CRUMBLE_GRASS, SOLID_BRICK, CRUMBLE_METAL},
    {BUNNY, SCARED_BUNNY, SMART_BUNNY, FAST_BUNNY, GOLD_BUNNY, CHOCOLATE_BUNNY},
    {MINE_UP, MINE_DOWN, MINE_LEFT, MINE_RIGHT, BAR, EMPTY},
    {LASER_UP, LASER_DOWN, LASER_LEFT, LASER_RIGHT},
    {MULTIPLIER4X_UP, MULTIPLIER4X_DOWN, MULTIPLIER4X_LEFT, MULTIPLIER4X_RIGHT},
    {MOVE_CANDY_UP, MOVE_CANDY_DOWN, MOVE_CANDY_LEFT, MOVE_CANDY_RIGHT},
};

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado, Oliveira and Fernandes (2009), severity 1.0, applied to linear RGB.
constexpr Matrix DEUTERANOPIA = {{{0.367322, 0.860646, -0.227968},
                                  {0.280085, 0.672501, 0.047413},
                                  {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix PROTANOPIA = {{{0.152286, 1.052583, -0.204868},
                                {0.114503, 0.786281, 0.099216},
                                {-0.003882, -0.048116, 1.051998}}};

// The image as a person with that colour deficiency sees it. Qt converts to
// and from linear light; the simulation itself is a plain matrix.
QImage simulated(const QImage &image, const Matrix &m)
{
    const QColorSpace srgb(QColorSpace::SRgb);
    const QColorSpace linear(QColorSpace::SRgbLinear);
    const QColorTransform to_linear = srgb.transformationToColorSpace(linear);
    const QColorTransform to_srgb = linear.transformationToColorSpace(srgb);
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgba64 l = to_linear.map(QRgba64::fromArgb32(out.pixel(x, y)));
            const double rgb[3] = {double(l.red()), double(l.green()), double(l.blue())};
            quint16 c[3];
            for (int i = 0; i < 3; ++i)
                c[i] = quint16(std::clamp(m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2],
                                          0.0, 65535.0));
            out.setPixel(x, y,
                         to_srgb.map(QRgba64::fromRgba64(c[0], c[1], c[2], 65535)).toArgb32());
        }
    return out;
}

// The sibling rows at 20 px and at 60 px, each tile on the canvas blue.
QImage sibling_panel(const QList<QImage> &tiles)
{
    const int gap = 6;
    const int row_h = NATIVE_CELL_SIZE + 2 * gap;
    const int width_20 = gap + 6 * (DEFAULT_CELL_SIZE + gap);
    QImage panel(width_20 + 6 * (NATIVE_CELL_SIZE + gap) + gap, int(std::size(SIBLINGS)) * row_h,
                 QImage::Format_ARGB32_Premultiplied);
    panel.fill(QColor(230, 204, 179));
    QPainter p(&panel);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int row = 0; row < int(std::size(SIBLINGS)); ++row) {
        int i = 0;
        for (const int cell : SIBLINGS[row]) {
            const QRect small(gap + i * (DEFAULT_CELL_SIZE + gap), row * row_h + gap,
                              DEFAULT_CELL_SIZE, DEFAULT_CELL_SIZE);
            const QRect big(width_20 + gap + i * (NATIVE_CELL_SIZE + gap), row * row_h + gap,
                            NATIVE_CELL_SIZE, NATIVE_CELL_SIZE);
            for (const QRect &r : {small, big}) {
                p.fillRect(r, QColor(83, 157, 208));
                p.drawImage(r, tiles[cell]);
            }
            ++i;
        }
    }
    return panel;
}

bool write_sibling_sheet(const QList<QImage> &tiles, const QDir &out)
{
    const QImage normal = sibling_panel(tiles);
    const QImage panels[] = {normal, simulated(normal, DEUTERANOPIA),
                             simulated(normal, PROTANOPIA),
                             normal.convertToFormat(QImage::Format_Grayscale8)};
    const int count = int(std::size(panels));
    QImage sheet(normal.width(), count * (normal.height() + 4) - 4,
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::black);
    QPainter p(&sheet);
    for (int i = 0; i < count; ++i)
        p.drawImage(0, i * (normal.height() + 4), panels[i]);
    p.end();
    return save(sheet, out.filePath(QStringLiteral("siblings.png")));
}

bool write_previews(const QDir &out)
{
    QList<QImage> tiles;
    for (int cell = 0; cell < CELL_TYPE_COUNT; ++cell)
        tiles.append(draw_tile(cell));
    // The palette sits on the key area's beige, a few pixels between tiles.
    for (const int cs : {DEFAULT_CELL_SIZE, MEDIUM_CELL_SIZE, BIG_CELL_SIZE}) {
        const int per_row = 19;
        const int gap = std::max(1, cs / 11);
        const int rows = (PALETTE_SIZE + per_row - 1) / per_row;
        QImage sheet(gap + per_row * (cs + gap), gap + rows * (cs + gap),
                     QImage::Format_ARGB32_Premultiplied);
        sheet.fill(QColor(230, 204, 179));
        QPainter p(&sheet);
        for (int tool = 0; tool < PALETTE_SIZE; ++tool)
            p.drawImage(QRect(gap + tool % per_row * (cs + gap), gap + tool / per_row * (cs + gap),
                              cs, cs),
                        tiles[tool]);
        p.end();
        if (!save(sheet, out.filePath(QStringLiteral("palette_%1.png").arg(cs))))
            return false;
    }
    const int rows = int(std::size(SAMPLE_LEVEL));
    const int cols = int(std::strlen(SAMPLE_LEVEL[0]));
    for (const int cs : {DEFAULT_CELL_SIZE, BIG_CELL_SIZE}) {
        QImage level = canvas(cols, rows, cs);
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < cols; ++col) {
                const CellType cell = char_to_cell(SAMPLE_LEVEL[row][col]);
                if (!is_empty_or_invalid(cell))
                    put(level, col, row, cs, tiles[cell]);
            }
        if (!save(level, out.filePath(QStringLiteral("sample_level_%1.png").arg(cs))))
            return false;
    }
    return write_sibling_sheet(tiles, out);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--preview") == 0)
        return write_previews(QDir(QString::fromLocal8Bit(argv[2]))) ? 0 : 1;
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: tile_art IMAGES_DIR [ICON_THEME_DIR] | --preview OUT_DIR\n");
        return 2;
    }
    const QDir images(QString::fromLocal8Bit(argv[1]));
    for (int cell = 0; cell < CELL_TYPE_COUNT; ++cell) {
        if (CELL_TO_IMAGE[cell]
            && !save_plain(draw_tile(cell),
                           images.filePath(QString::fromLatin1(CELL_TO_IMAGE[cell]))))
            return 1;
    }
    if (!save_plain(draw_icon(256), images.filePath(QStringLiteral("pwkeditor.png"))))
        return 1;
    if (argc == 3) {
        const QDir theme(QString::fromLocal8Bit(argv[2]));
        for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QString path =
                theme.filePath(QStringLiteral("hicolor/%1x%1/apps/pwkeditor.png").arg(size));
            if (!save(draw_icon(size), path))
                return 1;
        }
    }
    return 0;
}
