// Lines, rectangles, fills and replaces on the level model, with Qt Core alone.
// Levels are drawn as rows of level-text codes ('*' brick, 'P' bear, 'D' door,
// 'E' bunny, '1' scaredy bunny, '@' crate, '^' moving brick up, '|' ladder,
// '#' solid brick); the expected rows are written out by hand.
#include "cell_shapes.h"
#include "support/level_pictures.h"
#include "level_model.h"
#include "level_shapes.h"
#include "level_text.h"
#include "stamp_plans.h"
#include "tool_names.h"

#include <QTest>

namespace {

// Gesture values travel through the test data as plain ints; shape_rules sends FILL to plan_fill
// and the other two to plan_shape, as Shape::Line or Shape::Rectangle.
enum Gesture { LINE, RECTANGLE, FILL };

} // namespace

// Registering CellType and CellPos lets them serve as QTest data columns and be read back with
// QFETCH.
Q_DECLARE_METATYPE(CellType)
Q_DECLARE_METATYPE(CellPos)

class TestLevelShapes : public QObject {
    Q_OBJECT
private slots:
    void edits_of_a_level_wider_than_the_grid_stay_in_it_data();
    void edits_of_a_level_wider_than_the_grid_stay_in_it();
    void line_cells_have_no_gaps_data();
    void line_cells_have_no_gaps();
    void rectangle_cells_start_at_the_press_corner();

    void shape_rules_data();
    void shape_rules();
    void plan_lists_only_the_cells_that_change();
    void fill_keeps_to_the_level_width();
    void replace_all_data();
    void replace_all();
    void limit_texts_data();
    void limit_texts();
};

// Each row lists every cell from `from` to `to` inclusive, starting at `from`. The longer axis
// takes one cell per step: the shallow 5-by-2 case has six cells, one per column, and the steep
// 2-by-4 case has five, one per row.
void TestLevelShapes::line_cells_have_no_gaps_data()
{
    QTest::addColumn<CellPos>("from");
    QTest::addColumn<CellPos>("to");
    QTest::addColumn<QList<CellPos>>("cells");

    // When both ends are the same cell the line is just that cell.
    QTest::newRow("one cell") << CellPos{4, 4} << CellPos{4, 4} << QList<CellPos>{{4, 4}};
    QTest::newRow("along a row") << CellPos{2, 1} << CellPos{5, 1}
                                 << QList<CellPos>{{2, 1}, {3, 1}, {4, 1}, {5, 1}};
    QTest::newRow("up a column") << CellPos{0, 3} << CellPos{0, 0}
                                 << QList<CellPos>{{0, 3}, {0, 2}, {0, 1}, {0, 0}};
    // With equal steps on both axes each cell moves one column and one row, here towards the
    // origin.
    QTest::newRow("diagonal") << CellPos{3, 3} << CellPos{0, 0}
                              << QList<CellPos>{{3, 3}, {2, 2}, {1, 1}, {0, 0}};
    QTest::newRow("shallow") << CellPos{0, 0} << CellPos{5, 2}
                             << QList<CellPos>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}};
    // The column falls while the row rises, so the steps are checked in the negative direction
    // too: cols 2, 1, 1, 0, 0 over rows 0 to 4.
    QTest::newRow("steep, leftward") << CellPos{2, 0} << CellPos{0, 4}
                                     << QList<CellPos>{{2, 0}, {1, 1}, {1, 2}, {0, 3}, {0, 4}};
}

// The exact list is compared first, then each pair of neighbours in the line is checked to be at
// most one column and one row apart, which is what "no gaps" means here.
void TestLevelShapes::line_cells_have_no_gaps()
{
    QFETCH(CellPos, from);
    QFETCH(CellPos, to);
    QFETCH(QList<CellPos>, cells);
    // line_cells returns a std::vector, so it is copied into a QList for QCOMPARE.
    const std::vector<CellPos> line = line_cells(from, to);
    QCOMPARE(QList<CellPos>(line.begin(), line.end()), cells);
    // Each cell touches the one before at a side or a corner.
    for (std::size_t i = 1; i < line.size(); ++i)
        QVERIFY(std::abs(line[i].col - line[i - 1].col) <= 1
                && std::abs(line[i].row - line[i - 1].row) <= 1);
}

// With press (2,1) and release (0,2), the press row comes first and each row runs from the press
// column towards the release column, so (2,1) leads and (0,2) ends the list.
void TestLevelShapes::rectangle_cells_start_at_the_press_corner()
{
    const std::vector<CellPos> cells = rectangle_cells({2, 1}, {0, 2});
    QCOMPARE(QList<CellPos>(cells.begin(), cells.end()),
             (QList<CellPos>{{2, 1}, {1, 1}, {0, 1}, {2, 2}, {1, 2}, {0, 2}}));
}

// Shape × tool × situation. A fill's press and release are the clicked cell.
void TestLevelShapes::shape_rules_data()
{
    // placed and wanted come from plan.tally(). Rows whose tool has no limit, or that stay under
    // it, expect 0 for both.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("gesture");
    QTest::addColumn<CellPos>("press");
    QTest::addColumn<CellPos>("release");
    QTest::addColumn<CellType>("tool");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("placed");
    QTest::addColumn<int>("wanted");

    // The expected row fills columns 20 to 28 only, nine bricks, so this level is 29 columns wide
    // and the line's cells from 29 to 40 are dropped.
    QTest::newRow("line: stops at the width")
        << QStringList{"", ""} << int(LINE) << CellPos{20, 1} << CellPos{40, 1} << BRICK
        << QStringList{"", "                    *********"} << 0 << 0;
    // The same cells as the "shallow" line case: two per row across three rows.
    QTest::newRow("line: slanted, no gaps")
        << QStringList{"", "", ""} << int(LINE) << CellPos{0, 0} << CellPos{5, 2} << BRICK
        << QStringList{"**", "  **", "    **"} << 0 << 0;
    // The bricks already at columns 2 and 11 stay bricks rather than being cleared, and the bear
    // and the door keep their cells.
    QTest::newRow("line: over the bear and the door, setting and never toggling")
        << QStringList{"", "  *  P  D  *"} << int(LINE) << CellPos{0, 1} << CellPos{12, 1}
        << BRICK << QStringList{"", "*****P**D****"} << 0 << 0;
    // Only the release cell (4,1) takes the bear. The old bear at (3,2) is gone, leaving row 2
    // empty, and the line's other cells keep their bricks.
    QTest::newRow("line: bear placed once, at the release cell")
        << QStringList{"", "*****", "   P"} << int(LINE) << CellPos{0, 1} << CellPos{4, 1} << BEAR
        << QStringList{"", "****P", ""} << 0 << 0;
    // 29 + 21 = 50 bunny cells fill the limit. The line's 25 cells hold 21 scaredy bunnies, and
    // swapping a bunny for a bunny leaves the count alone, so those 21 are placed. The 4 empty
    // cells at columns 21 to 24 are refused.
    QTest::newRow("line: bunnies at the limit replace bunnies one for one")
        << QStringList{run(29, 'E'), run(21, '1')} << int(LINE) << CellPos{0, 1} << CellPos{24, 1}
        << BUNNY << QStringList{run(29, 'E'), run(21, 'E')} << 21 << 25;
    // Going right to left, every cell but the door becomes empty, including the ladder at column
    // 5.
    QTest::newRow("line: the eraser empties, the door stays")
        << QStringList{"*@E^D|"} << int(LINE) << CellPos{5, 0} << CellPos{0, 0} << ERASER
        << QStringList{"    D"} << 0 << 0;

    // The rectangle covers rows 0 and 1 over columns 0 to 5. Only P and D survive there, and row 2
    // is outside it and untouched.
    QTest::newRow("rectangle: the eraser leaves the bear and the door")
        << QStringList{"****P*", "**D***", "******"} << int(RECTANGLE) << CellPos{0, 0}
        << CellPos{5, 1} << ERASER << QStringList{"    P", "  D", "******"} << 0 << 0;
    // 29 + 18 = 47 bunnies leave room for 3. The 3-by-2 rectangle wants 6 and starts at the press
    // corner (2,4), so row 4 from column 2 down to 0 takes the three, and row 3 gets none.
    QTest::newRow("rectangle: bunnies fill from the press cell until the limit")
        << QStringList{run(29, 'E'), run(18, 'E'), "", "", ""} << int(RECTANGLE) << CellPos{2, 4}
        << CellPos{0, 3} << BUNNY << QStringList{run(29, 'E'), run(18, 'E'), "", "", "EEE"} << 3
        << 6;
    // 29 + 21 = 50 crates are already at the limit. Of the 6 cells, (20,1) already holds a crate
    // and counts as placed, which is how placed is 1 while the level stays the same.
    QTest::newRow("rectangle: crates at the limit place none")
        << QStringList{run(29, '@'), run(21, '@'), ""} << int(RECTANGLE) << CellPos{20, 1}
        << CellPos{22, 2} << CRATE << QStringList{run(29, '@'), run(21, '@'), ""} << 1 << 6;
    // A door drawn as a rectangle goes only to the release cell (0,0), which holds the bear, so
    // nothing moves and the old door at (3,3) stays.
    QTest::newRow("rectangle: door released on the bear goes nowhere")
        << QStringList{"P", "", "", "   D"} << int(RECTANGLE) << CellPos{3, 2} << CellPos{0, 0}
        << DOOR << QStringList{"P", "", "", "   D"} << 0 << 0;
    // Columns 27 to 57 are asked for, and only 27 and 28 lie inside the 29-column width, on both
    // rows.
    QTest::newRow("rectangle: across the width edge")
        << QStringList{"", ""} << int(RECTANGLE) << CellPos{27, 0} << CellPos{57, 1} << LADDER
        << QStringList{"                           ||", "                           ||"} << 0 << 0;
    // 3 × 29 + 13 = 100 moving pieces fill their limit, so neither of the 2 wanted cells is
    // placed.
    QTest::newRow("rectangle: moving pieces at the limit")
        << QStringList{run(29, '^'), run(29, '^'), run(29, '^'), run(13, '^'), ""}
        << int(RECTANGLE) << CellPos{0, 4} << CellPos{1, 4} << MULTIPLIER4X_UP
        << QStringList{run(29, '^'), run(29, '^'), run(29, '^'), run(13, '^'), ""} << 0 << 2;

    // The pocket (0,0)–(1,1) is closed by the bricks in column 2 and row 2. The empty cell (2,2)
    // touches it only at (1,1)'s corner, so it stays empty.
    QTest::newRow("fill: side neighbours only, never through a corner")
        << QStringList{"  *", "  *", "**"} << int(FILL) << CellPos{0, 0} << CellPos{0, 0}
        << LADDER << QStringList{"||*", "||*", "**"} << 0 << 0;
    // The fill spreads over bricks from (0,0), reaches (1,0) and stops at the bear. The solid
    // bricks below are another kind, so they are left alone.
    QTest::newRow("fill: the eraser stops at the bear")
        << QStringList{"**P**", "#####"} << int(FILL) << CellPos{0, 0} << CellPos{0, 0} << ERASER
        << QStringList{"  P**", "#####"} << 0 << 0;
    // wanted is every cell of the 29-by-18 level but the 47 bunnies, so the fill reaches all empty
    // cells. Only 3 fit: the clicked cell (5,3), then the neighbour above, (5,2), and the one to
    // the left, (4,3).
    QTest::newRow("fill: bunnies nearest first until the limit")
        << QStringList{run(29, 'E'), run(18, 'E'), "", "", ""} << int(FILL) << CellPos{5, 3}
        << CellPos{5, 3} << BUNNY << QStringList{run(29, 'E'), run(18, 'E'), "     E", "    EE", ""}
        << 3 << 29 * 18 - 47;
    // A fill started on the bear changes nothing and plans nothing.
    QTest::newRow("fill: on the bear does nothing")
        << QStringList{"**P**"} << int(FILL) << CellPos{2, 0} << CellPos{2, 0} << BRICK
        << QStringList{"**P**"} << 0 << 0;
    // The bricks reached from (0,0) are already bricks, and the ladder at column 2 cuts them off
    // from the bricks beyond.
    QTest::newRow("fill: with the kind already there does nothing")
        << QStringList{"**|**"} << int(FILL) << CellPos{0, 0} << CellPos{0, 0} << BRICK
        << QStringList{"**|**"} << 0 << 0;
    // The ladders reached by the fill take no door except the clicked cell (1,0), and the old door
    // at (3,1) is removed.
    QTest::newRow("fill: the door goes to the clicked cell once")
        << QStringList{"||||", "   D"} << int(FILL) << CellPos{1, 0} << CellPos{1, 0} << DOOR
        << QStringList{"|D||", ""} << 0 << 0;
    // Column 30 lies past the 29-column width, so the fill has no start cell.
    QTest::newRow("fill: beyond the width does nothing")
        << QStringList{""} << int(FILL) << CellPos{30, 0} << CellPos{30, 0} << BRICK
        << QStringList{""} << 0 << 0;
}

// Each row builds its level, plans, applies, and then checks the drawn rows, the tally, the
// level's counters and the uniqueness of the bear and the door.
void TestLevelShapes::shape_rules()
{
    QFETCH(QStringList, before);
    QFETCH(int, gesture);
    QFETCH(CellPos, press);
    QFETCH(CellPos, release);
    QFETCH(CellType, tool);
    QFETCH(QStringList, after);
    QFETCH(int, placed);
    QFETCH(int, wanted);

    LevelModel level = level_of(before);
    const ShapePlan plan = gesture == FILL
                               ? plan_fill(level, press, tool)
                               : plan_shape(level, gesture == LINE ? Shape::Line : Shape::Rectangle,
                                            press, release, tool);
    level.apply(plan);
    // Only as many rows as `after` lists are compared; lower rows go unchecked.
    QCOMPARE(rows_of(level, int(after.size())), after);
    QCOMPARE(plan.tally().placed, placed);
    QCOMPARE(plan.tally().wanted, wanted);
    QVERIFY(counters_agree(level));
    // The bear and the door stay unique.
    int bears = 0, doors = 0;
    // The count runs over every grid column, including those past the level's width.
    for (const GridColumn &col : level.grid())
        for (CellType cell : col) {
            bears += cell == BEAR;
            doors += cell == DOOR;
        }
    QVERIFY(bears <= 1 && doors <= 1);
}

// The preview shows the plan's cells: only real changes, so nothing is
// repainted or recorded for a cell that keeps its content.
void TestLevelShapes::plan_lists_only_the_cells_that_change()
{
    // Cells 0, 1, 4 and 5 already hold bricks, so the line from 0 to 6 yields edits only at 2, 3
    // and 6, in line order.
    const LevelModel level = level_of({"**  **"});
    const ShapePlan plan = plan_shape(level, Shape::Line, {0, 0}, {6, 0}, BRICK);
    QCOMPARE(plan.edits.size(), std::size_t(3));
    QCOMPARE(plan.edits[0].at, (CellPos{2, 0}));
    QCOMPARE(plan.edits[1].at, (CellPos{3, 0}));
    QCOMPARE(plan.edits[2].at, (CellPos{6, 0}));
    QCOMPARE(plan.edits[2].kind, BRICK);
}

void TestLevelShapes::fill_keeps_to_the_level_width()
{
    // The width is 40 here. The solid row 1 walls the fill into row 0, so all 40 cells of row 0
    // become bricks.
    LevelModel level = level_of({"", run(40, '#')}, 40);
    level.apply(plan_fill(level, {0, 0}, BRICK));
    QCOMPARE(rows_of(level, 2), (QStringList{run(40, '*'), run(40, '#')}));
    // The grid is indexed [column][row]. Columns 40 and 57 lie past the width and stay BLANK, and
    // (0,2), under the wall, stays EMPTY.
    QCOMPARE(level.grid()[40][0], BLANK);
    QCOMPARE(level.grid()[57][0], BLANK);
    QCOMPARE(level.grid()[0][2], EMPTY);
}

void TestLevelShapes::replace_all_data()
{
    // Columns as in shape_rules_data, with a kind to find and a kind to put in place of the
    // gesture.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<CellType>("find");
    QTest::addColumn<CellType>("put");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("placed");
    QTest::addColumn<int>("wanted");

    // Each brick becomes a ladder, and the bear, the door and the empty cells between them stay.
    QTest::newRow("bricks become ladders")
        << QStringList{"** P *", " *D  "} << BRICK << LADDER << QStringList{"|| P |", " |D"} << 0
        << 0;
    // Finding with the eraser matches empty cells: 25 in row 0 and 28 in row 1 become solid
    // bricks, within the 29-column width.
    QTest::newRow("the eraser finds empty cells")
        << QStringList{"*P*D", "|"} << ERASER << SOLID_BRICK
        << QStringList{"*P*D" + run(25, '#'), "|" + run(28, '#')} << 0 << 0;
    // Putting with the eraser empties every crate, leaving the brick.
    QTest::newRow("the eraser puts empty cells")
        << QStringList{"@*@", "@"} << CRATE << ERASER << QStringList{" *", ""} << 0 << 0;
    // 29 + 19 = 48 bunnies leave room for 2. The bricks at (20,1), (0,2), (3,2) and (0,3) are
    // wanted in reading order, so the first two become fast bunnies.
    QTest::newRow("bunnies in reading order until the limit")
        << QStringList{run(29, '2'), run(19, '2') + " *", "*  *", "*"} << BRICK << FAST_BUNNY
        << QStringList{run(29, '2'), run(19, '2') + " 3", "3  *", "*"} << 2 << 4;
    // The bear cannot be chosen as the kind to find, so nothing changes.
    QTest::newRow("the bear is not found")
        << QStringList{"P*"} << BEAR << BRICK << QStringList{"P*"} << 0 << 0;
    // The door cannot be the kind put, so no brick becomes a door.
    QTest::newRow("the door is not put")
        << QStringList{"P*"} << BRICK << DOOR << QStringList{"P*"} << 0 << 0;
}

void TestLevelShapes::replace_all()
{
    QFETCH(QStringList, before);
    QFETCH(CellType, find);
    QFETCH(CellType, put);
    QFETCH(QStringList, after);
    QFETCH(int, placed);
    QFETCH(int, wanted);

    LevelModel level = level_of(before);
    const ShapePlan plan = plan_replace(level, find, put);
    level.apply(plan);
    QCOMPARE(rows_of(level, int(after.size())), after);
    QCOMPARE(plan.tally().placed, placed);
    QCOMPARE(plan.tally().wanted, wanted);
    QVERIFY(counters_agree(level));
    // Column MIN_WIDTH is the first past this level's width, and it must stay BLANK on every row
    // after the replace.
    for (int row = 0; row < GRID_HEIGHT; ++row)
        QCOMPARE(level.grid()[MIN_WIDTH][row], BLANK);
}

void TestLevelShapes::limit_texts_data()
{
    // When more than one cell was wanted the text gives placed of wanted; when only one was wanted
    // it names the limit alone.
    QTest::addColumn<CellType>("kind");
    QTest::addColumn<int>("placed");
    QTest::addColumn<int>("wanted");
    QTest::addColumn<QString>("text");
    // Each kind maps to its class and that class's limit: gold bunnies to the bunny limit of 50,
    // candy movers to the moving piece limit of 100.
    QTest::newRow("bunny") << GOLD_BUNNY << 12 << 30
                           << "Bunny limit 50 reached: 12 of 30 cells placed";
    QTest::newRow("crate") << CRATE << 0 << 4 << "Crate limit 50 reached: 0 of 4 cells placed";
    QTest::newRow("moving") << MOVE_CANDY_LEFT << 3 << 7
                            << "Moving piece limit 100 reached: 3 of 7 cells placed";
    // A click or a drag's step onto one cell: the limit alone.
    QTest::newRow("one bunny") << SMART_BUNNY << 0 << 1 << "Bunny limit 50 reached";
    QTest::newRow("one crate") << CRATE << 0 << 1 << "Crate limit 50 reached";
    QTest::newRow("one moving piece") << MULTIPLIER4X_UP << 0 << 1 << "Moving piece limit 100 reached";
}

void TestLevelShapes::limit_texts()
{
    QFETCH(CellType, kind);
    QFETCH(int, placed);
    QFETCH(int, wanted);
    QFETCH(QString, text);
    QCOMPARE(limit_reached_text(PlacementTally{kind, placed, wanted}), text);
    // A brick, which has no limit, yields an empty text.
    QCOMPARE(limit_reached_text(BRICK), QString());
}

// A file may say "width=70" or more: every edit reaches column 57 and no
// further, and the level's settings never change with its cells.
void TestLevelShapes::edits_of_a_level_wider_than_the_grid_stay_in_it_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("edit");
    // Three widths times six edits make eighteen rows; 1 << 30 tests a width far beyond any grid.
    for (int width : {70, 1000, 1 << 30})
        for (const char *edit : {"fill", "replace", "rectangle", "stamp", "mirror", "erase"})
            QTest::addRow("%s, width=%d", edit, width) << width << QString::fromLatin1(edit);
}

void TestLevelShapes::edits_of_a_level_wider_than_the_grid_stay_in_it()
{
    QFETCH(int, width);
    QFETCH(QString, edit);
    // The cell part is 18 × 58 = 1044 spaces, all empty cells, followed by the setting lines.
    // width() reports the declared width, while edit_width() caps edits at 58 columns.
    const LevelModel level = LevelModel::read(
        QString(18 * 58, u' ') + QStringLiteral("bonusTimer=180\nsurvivalBonus=100\nwidth=%1\n")
                                     .arg(width));
    QCOMPARE(level.width(), width);
    QCOMPARE(level.edit_width(), 58);
    Stamp stamp;
    stamp.width = 3;
    stamp.height = 1;
    stamp.cells = {BRICK, BRICK, BRICK};
    LevelPlan plan;
    // Each edit reaches column 57 or beyond: fill starts at (57,3), the rectangle runs to 57, the
    // 3-wide stamp at 56 pokes into column 58, and the erase rectangle runs from 40 for 1000
    // columns.
    if (edit == u"fill")
        plan = plan_fill(level, {57, 3}, BRICK);
    else if (edit == u"replace")
        plan = plan_replace(level, EMPTY, BRICK);
    else if (edit == u"rectangle")
        plan = plan_shape(level, Shape::Rectangle, {50, 0}, {57, 17}, BRICK);
    else if (edit == u"stamp")
        plan = plan_stamp(level, stamp, {56, 2}, EmptyCells::Place);
    else if (edit == u"mirror")
        plan = plan_mirror_level(level);
    else
        plan = plan_erase(level, QRect(40, 0, 1000, 18));
    // Every planned edit must lie inside the 58-by-18 grid, whatever the declared width.
    for (const CellEdit &e : plan.edits) {
        QVERIFY(e.at.col >= 0 && e.at.col < 58);
        QVERIFY(e.at.row >= 0 && e.at.row < 18);
    }
    LevelModel after = level;
    after.apply(plan);
    QCOMPARE(after.settings(), level.settings());
    QCOMPARE(after.text().section(u'\n', 18, 19), QStringLiteral("bonusTimer=180\nsurvivalBonus=100"));
    if (edit == u"fill" || edit == u"replace")
        QCOMPARE(after.at({57, 3}), BRICK);
    // Of the stamp's three cells at 56, 57 and 58, only the first two land, so there are two
    // edits.
    if (edit == u"stamp") {
        QCOMPARE(after.at({57, 2}), BRICK);
        QCOMPARE(plan.edits.size(), std::size_t(2));
    }
}

QTEST_GUILESS_MAIN(TestLevelShapes)
#include "test_level_shapes.moc"
