// Draws the tile images, the application icon and, on request, preview sheets.
//
//   tile_art IMAGES_DIR [ICON_THEME_DIR]
//       the 76 tiles and pwkeditor.png into IMAGES_DIR; with ICON_THEME_DIR,
//       the icon as hicolor/<N>x<N>/apps/pwkeditor.png for the desktop.
//   tile_art --preview OUT_DIR
//       the palette at cell sizes 20, 30 and 40 and a sample level at 20 and
//       40, scaled without smoothing as the canvas draws them.
#include "cell_types.h"
#include "tiles.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <algorithm>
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
    return true;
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
            && !save(draw_tile(cell), images.filePath(QString::fromLatin1(CELL_TO_IMAGE[cell]))))
            return 1;
    }
    if (!save(draw_icon(256), images.filePath(QStringLiteral("pwkeditor.png"))))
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
