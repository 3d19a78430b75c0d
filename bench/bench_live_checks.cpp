// The live checks of a full 58-wide level, as they run after every change:
// collecting every problem and warning with its cells, and the words for them
// that the count and the open list of problems add. Goal: at most 50 µs for the
// collection of a full level.
#include "bench_support.h"

#include "level_review.h"

#include <QRandomGenerator>

Q_DECLARE_METATYPE(Grid)

class BenchLiveChecks : public QObject {
    Q_OBJECT
private slots:
    void review_data();
    void review();
    void review_with_words_data() { review_data(); }
    void review_with_words();
};

void BenchLiveChecks::review_data()
{
    QTest::addColumn<Grid>("grid");
    QTest::addColumn<int>("problems");
    QTest::addColumn<int>("warnings");

    // Every palette kind in random places: every portal colour unpaired,
    // several bears and doors, bunnies and moving pieces past their limits.
    Grid random;
    QRandomGenerator rng(58);
    for (GridColumn &col : random)
        for (CellType &cell : col)
            cell = CellType(rng.bounded(int(ERASER)));
    QTest::newRow("full level, random kinds") << random << 6 << 4;

    // The worst for the platform check and the cells gathered: every row one
    // stretch of moving bricks, 1044 moving pieces past their limit.
    Grid bricks;
    for (GridColumn &col : bricks)
        col.fill(MOVING_BRICK_RIGHT);
    QTest::newRow("full level, all moving bricks") << bricks << 19 << 3;

    // A level as designers make them: floors, ladders, a few of everything.
    Grid usual;
    for (int col = 0; col < GRID_WIDTH; ++col)
        for (int row = 0; row < GRID_HEIGHT; ++row)
            usual[col][row] = row % 4 == 3 ? BRICK : col % 9 == 4 ? LADDER : EMPTY;
    usual[1][2] = BEAR;
    usual[56][2] = DOOR;
    usual[20][6] = CANDY_RED;
    usual[30][6] = PORTAL_BLUE;
    usual[40][10] = PORTAL_BLUE;
    for (int col = 10; col < 16; ++col)
        usual[col][14] = MOVING_BRICK_LEFT;
    for (int col = 5; col < 50; col += 5)
        usual[col][2] = BUNNY;
    QTest::newRow("full level, sound") << usual << 0 << 0;
}

void BenchLiveChecks::review()
{
    QFETCH(Grid, grid);
    QFETCH(int, problems);
    QFETCH(int, warnings);
    LevelReview review;
    QBENCHMARK {
        review = review_level(grid);
    }
    QCOMPARE(review.problems, problems);
    QCOMPARE(review.warnings, warnings);
}

void BenchLiveChecks::review_with_words()
{
    QFETCH(Grid, grid);
    qsizetype length = 0;
    QBENCHMARK {
        const LevelReview review = review_level(grid);
        length = review_summary(review.problems, review.warnings).size();
        for (const LevelFinding &finding : review.findings)
            length += finding_text(finding).size();
    }
    QVERIFY(length > 0);
}

PWK_BENCH_MAIN(BenchLiveChecks)
#include "bench_live_checks.moc"
