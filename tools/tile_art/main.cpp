// Placeholder tiles: a distinct colour and stripe per kind, until the real art lands.
#include "cell_types.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tile_art OUTPUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int cell = 0; cell < CELL_TYPE_COUNT; ++cell) {
        if (!CELL_TO_IMAGE[cell])
            continue;
        QImage image(NATIVE_CELL_SIZE, NATIVE_CELL_SIZE, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv((cell * 47) % 360, 160 + (cell % 3) * 40, 230));
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 3));
        p.drawLine(0, cell % NATIVE_CELL_SIZE, NATIVE_CELL_SIZE, NATIVE_CELL_SIZE - cell % 7 * 8);
        p.end();
        const QString path = out.filePath(QString::fromLatin1(CELL_TO_IMAGE[cell]));
        if (!image.save(path)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
