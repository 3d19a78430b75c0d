// Where the keyboard's cell cursor goes, with Qt Core alone. The level is drawn
// as rows of level-text codes ('*' brick, '#' solid brick, '|' ladder, 'G' red
// candy); every expected cell is written out by hand.
#include "cursor_moves.h"
#include "support/level_pictures.h"

#include <QTest>

// Q_DECLARE_METATYPE lets CellPos and CursorMove sit in QTest data columns and come back out
// through QFETCH; addColumn<CellPos> needs it.
Q_DECLARE_METATYPE(CellPos)
Q_DECLARE_METATYPE(CursorMove)

namespace {

// Row 0: bricks in columns 0 to 3, a gap, then solid bricks in 5 to 7.
// Column 2: a ladder in rows 1 to 3, a candy in row 5.
LevelModel sample(int width)
{
    // Column 4 of row 0 is written as "." and turned into a space before level_of reads the rows,
    // so the gap between the bricks and the solid bricks shows in the picture; rows not listed,
    // from 6 down, stay empty.
    return level_of(QStringList{"****.###", "  |", "  |", "  |", "", "  G"}.replaceInStrings(".", " "),
                    width);
}

} // namespace

class TestCursorMoves : public QObject {
    Q_OBJECT
private slots:
    void moves_data();
    void moves();
    void a_cursor_beyond_the_width_comes_back_into_the_level();
    void announcement_counts_as_the_status_bar_does();
};

void TestCursorMoves::moves_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<CellPos>("from");
    QTest::addColumn<CursorMove>("move");
    QTest::addColumn<CellPos>("to");

    // CellPos lists the column first and the row second, as moves() compares them, so Up from {3,
    // 4} lowers the row from 4 to 3.
    QTest::newRow("right") << 29 << CellPos{3, 4} << CursorMove::Right << CellPos{4, 4};
    QTest::newRow("left") << 29 << CellPos{3, 4} << CursorMove::Left << CellPos{2, 4};
    QTest::newRow("up") << 29 << CellPos{3, 4} << CursorMove::Up << CellPos{3, 3};
    QTest::newRow("down") << 29 << CellPos{3, 4} << CursorMove::Down << CellPos{3, 5};
    // Column 0, row 0 and row 17 are the limits; a move that would pass one leaves the cell as it
    // was.
    QTest::newRow("left edge holds") << 29 << CellPos{0, 9} << CursorMove::Left << CellPos{0, 9};
    QTest::newRow("top edge holds") << 29 << CellPos{6, 0} << CursorMove::Up << CellPos{6, 0};
    QTest::newRow("bottom edge holds") << 29 << CellPos{6, 17} << CursorMove::Down
                                       << CellPos{6, 17};
    // The right limit is width - 1: at width 29 column 28 cannot move on, at width 40 it steps to
    // 29, and at width 58, the full grid, column 57 is last.
    QTest::newRow("right stops at the width") << 29 << CellPos{28, 2} << CursorMove::Right
                                              << CellPos{28, 2};
    QTest::newRow("right at a wider width") << 40 << CellPos{28, 2} << CursorMove::Right
                                            << CellPos{29, 2};
    QTest::newRow("right at the full grid") << 58 << CellPos{57, 2} << CursorMove::Right
                                            << CellPos{57, 2};
    // Home and End keep the row and go to column 0 or width - 1, so End lands on 28 at width 29
    // and on 44 at width 45; Top and Bottom keep the column and go to row 0 or 17.
    QTest::newRow("home") << 29 << CellPos{17, 6} << CursorMove::RowStart << CellPos{0, 6};
    QTest::newRow("end, width 29") << 29 << CellPos{3, 6} << CursorMove::RowEnd << CellPos{28, 6};
    QTest::newRow("end, width 45") << 45 << CellPos{3, 6} << CursorMove::RowEnd << CellPos{44, 6};
    QTest::newRow("page up") << 29 << CellPos{7, 12} << CursorMove::Top << CellPos{7, 0};
    QTest::newRow("page down") << 29 << CellPos{7, 12} << CursorMove::Bottom << CellPos{7, 17};
    // Ctrl+arrow: the first cell whose kind differs from the one the cursor is on.
    QTest::newRow("jump over the bricks") << 29 << CellPos{0, 0} << CursorMove::KindRight
                                          << CellPos{4, 0};
    // The gap at column 4 is empty and column 5 is solid brick, so the first differing cell is the
    // very next one.
    QTest::newRow("jump from the gap onto the solid bricks")
        << 29 << CellPos{4, 0} << CursorMove::KindRight << CellPos{5, 0};
    // Columns 5 to 7 are solid bricks and column 8 is the first empty cell.
    QTest::newRow("jump from the solid bricks into the empty rest")
        << 29 << CellPos{5, 0} << CursorMove::KindRight << CellPos{8, 0};
    // From column 8 every cell to the right is empty, so no kind differs and the jump stops at
    // width - 1: 28 here, 49 at width 50.
    QTest::newRow("nothing else along the line: to its end")
        << 29 << CellPos{8, 0} << CursorMove::KindRight << CellPos{28, 0};
    QTest::newRow("to its end at a wider width")
        << 50 << CellPos{8, 0} << CursorMove::KindRight << CellPos{49, 0};
    // Columns 3 to 0 are all bricks, so nothing differs to the left and the jump ends at the row
    // start.
    QTest::newRow("jump left over the bricks") << 29 << CellPos{3, 0} << CursorMove::KindLeft
                                               << CellPos{0, 0};
    QTest::newRow("jump left from the gap") << 29 << CellPos{4, 0} << CursorMove::KindLeft
                                            << CellPos{3, 0};
    // Rows 1 to 3 of column 2 are ladder and row 4 is empty, so the jump stops at row 4, the first
    // cell past the ladder.
    QTest::newRow("jump down the ladder") << 29 << CellPos{2, 1} << CursorMove::KindDown
                                          << CellPos{2, 4};
    QTest::newRow("jump down from the gap to the candy")
        << 29 << CellPos{2, 4} << CursorMove::KindDown << CellPos{2, 5};
    // Going up, the cell at row 4 is empty and differs from the candy at once.
    QTest::newRow("jump up from the candy") << 29 << CellPos{2, 5} << CursorMove::KindUp
                                            << CellPos{2, 4};
    // Rows 3, 2 and 1 are ladder, and row 0 of column 2 is brick, so the jump goes all the way to
    // the top.
    QTest::newRow("jump up from the ladder's foot onto the brick")
        << 29 << CellPos{2, 3} << CursorMove::KindUp << CellPos{2, 0};
    QTest::newRow("jump at an edge stays") << 29 << CellPos{2, 0} << CursorMove::KindUp
                                           << CellPos{2, 0};
}

void TestCursorMoves::moves()
{
    QFETCH(int, width);
    QFETCH(CellPos, from);
    QFETCH(CursorMove, move);
    QFETCH(CellPos, to);
    // The level is built again for each row with that row's width, so the width-dependent rows see
    // their own right limit.
    const CellPos got = move_cursor(sample(width), from, move);
    QCOMPARE(got.col, to.col);
    QCOMPARE(got.row, to.row);
}

void TestCursorMoves::a_cursor_beyond_the_width_comes_back_into_the_level()
{
    const LevelModel level = sample(29);
    // At width 29 column 40 is outside the level and is pulled back to width - 1 = 28; the row is
    // kept.
    const CellPos kept = keep_in_level(level, {40, 5});
    QCOMPARE(kept.col, 28);
    QCOMPARE(kept.row, 5);
    // A move starts from the cell it is kept at.
    const CellPos moved = move_cursor(level, {40, 5}, CursorMove::Left);
    // Left from column 40 gives 27, one left of the kept 28, not 39.
    QCOMPARE(moved.col, 27);
    QCOMPARE(moved.row, 5);
}

void TestCursorMoves::announcement_counts_as_the_status_bar_does()
{
    const LevelModel level = sample(29);
    // The text counts rows and columns from 0 and names the row first; {1, 0} is column 1 of the
    // brick run in row 0.
    QCOMPARE(cell_announcement(level, {1, 0}), QStringLiteral("Row 0, column 1: Brick"));
    QCOMPARE(cell_announcement(level, {2, 5}), QStringLiteral("Row 5, column 2: Red candy"));
    // Column 12, row 4 is within width 29 but was drawn with no code, so it reads as Empty.
    QCOMPARE(cell_announcement(level, {12, 4}), QStringLiteral("Row 4, column 12: Empty"));
}

// QTEST_GUILESS_MAIN starts only a QCoreApplication, which is all these Qt Core tests need.
QTEST_GUILESS_MAIN(TestCursorMoves)
#include "test_cursor_moves.moc"
