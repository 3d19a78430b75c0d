// Writing and reading a full 58-wide level, as Save, Open, the level server
// and the level browser's preview do; and moving its bear for Play from Here,
// which the level server does on top of writing while a start is in force.
#include "bench_support.h"

#include "level_text.h"
#include "play_start.h"

#include <QRandomGenerator>

class BenchLevelText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void write_full_level();
    void read_full_level();
    void read_full_level_preview();
    void play_from_full_level();

private:
    Grid _grid;
    QString _text;
};

void BenchLevelText::initTestCase()
{
    QRandomGenerator rng(58);
    for (GridColumn &col : _grid)
        for (CellType &cell : col)
            cell = CellType(rng.bounded(int(ERASER)));
    _text = write_level_text(_grid, 3, 0, 100);
    QCOMPARE(read_level_text(_text).grid, _grid);
}

void BenchLevelText::write_full_level()
{
    QString text;
    QBENCHMARK {
        text = write_level_text(_grid, 3, 0, 100);
    }
    QCOMPARE(text, _text);
}

void BenchLevelText::read_full_level()
{
    LevelData level;
    QBENCHMARK {
        level = read_level_text(_text);
    }
    QCOMPARE(level.width, GRID_WIDTH);
}

void BenchLevelText::read_full_level_preview()
{
    PreviewData preview;
    QBENCHMARK {
        preview = read_preview_text(_text);
    }
    QCOMPARE(preview.width, GRID_WIDTH);
}

void BenchLevelText::play_from_full_level()
{
    // Where no door stands: the bear goes there.
    CellPos start{0, 0};
    while (_grid[start.col][start.row] == DOOR)
        ++start.col;
    const QByteArray text = _text.toUtf8();
    PlayStartText moved;
    QBENCHMARK {
        moved = play_from(text, start);
    }
    QCOMPARE(moved.fault, PlayStartFault::None);
}

PWK_BENCH_MAIN(BenchLevelText)
#include "bench_level_text.moc"
