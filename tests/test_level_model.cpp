// The level model's rules on their own, with Qt Core alone: no window, no
// canvas, no event loop. Expected grids and counts are written out by hand.
#include "level_model.h"
#include "support/level_pictures.h"

#include <QTest>

namespace {

// A fresh level: width 29, the door at (10, 10) and the bear at (14, 10).
LevelModel fresh()
{
    LevelModel level;
    // Lays out the level whose cells and text fresh_level checks below.
    level.set_up_fresh();
    return level;
}

// The three counters the model keeps. The defaulted == lets QCOMPARE compare them as one value.
struct Counts {
    int bunnies, crates, moving;
    bool operator==(const Counts &) const = default;
};

Counts counters(const LevelModel &level)
{
    // Reads the same counts object three times, so every test compares the counters in one fixed
    // order.
    return {level.counts().bunnies(), level.counts().crates(), level.counts().moving()};
}

// Fills the first `n` empty cells of rows 0..8 with `cell`, the counters following.
void crowd(LevelModel &level, CellType cell, int n)
{
    // Rows 0 to 8 and columns below MIN_WIDTH keep the crowd inside the level and away from row
    // 10, where the door and bear stand, and from 20,15, where the toggle tests work. 9 × 29 = 261
    // cells hold even a crowd of 100.
    for (int row = 0; row < 9 && n > 0; ++row)
        for (int col = 0; col < MIN_WIDTH && n > 0; ++col)
            if (level.grid()[col][row] == EMPTY) {
                // set_cell updates the counters with the grid, so the crowd moves the counts it is
                // meant to raise.
                level.set_cell({col, row}, cell);
                --n;
            }
}

} // namespace

// Needed so addColumn and QFETCH can carry CellType and CellPos values.
Q_DECLARE_METATYPE(CellType)
Q_DECLARE_METATYPE(CellPos)

class TestLevelModel : public QObject {
    Q_OBJECT
private slots:
    void fresh_level();
    void toggle_cell_data();
    void toggle_cell();
    void placing_a_unique_piece_moves_it_data();
    void placing_a_unique_piece_moves_it();
    void uniqueness_scan_takes_the_top_most_per_column();
    void press_starts_a_stroke_only_on_an_editable_cell_data();
    void press_starts_a_stroke_only_on_an_editable_cell();
    void drag_step_paints_what_the_press_produced();
    void drag_step_refused_at_the_limit_replaces_one_for_one();
    void drag_step_fills_the_gap_data();
    void drag_step_fills_the_gap();
    void dragged_piece_gives_back_what_it_passed_over_data();
    void dragged_piece_gives_back_what_it_passed_over();
    void width_rule_data();
    void width_rule();
    void properties_data();
    void properties();
    void clear_fill_fills_only_the_level();
    void text_round_trip_recounts();
};

// grid() is indexed [column][row]. It spans 58 columns and 18 rows whatever the width, and columns
// from the width on hold BLANK rather than EMPTY.
void TestLevelModel::fresh_level()
{
    const LevelModel level = fresh();
    QCOMPARE(level.width(), 29);
    QCOMPARE(level.grid()[10][10], DOOR);
    QCOMPARE(level.grid()[14][10], BEAR);
    QCOMPARE(level.grid()[28][0], EMPTY);
    QCOMPARE(level.grid()[29][0], BLANK);
    QCOMPARE(level.grid()[57][17], BLANK);
    QCOMPARE(counters(level), (Counts{0, 0, 0}));
    // Row 10 of the text has 29 cells, the door at column 10 and the bear at 14, and then the 'X'
    // that ends every row.
    QCOMPARE(level.text().section(u'\n', 10, 10),
             QStringLiteral("          D   P              X"));
}

// now is the cell after the toggle, result is what toggle_cell returns. When they differ the
// toggle was refused: the tool comes back but the cell keeps its old piece.
void TestLevelModel::toggle_cell_data()
{
    QTest::addColumn<CellType>("old");
    QTest::addColumn<CellType>("tool");
    QTest::addColumn<CellType>("crowd"); // of the counted class looked at
    QTest::addColumn<int>("before");     // of that class, the cell's own included
    QTest::addColumn<CellType>("now");
    QTest::addColumn<CellType>("result");
    QTest::addColumn<int>("after");

    // As the rows show, bunny kinds share one count with a limit of 50, crates have their own
    // limit of 50, and moving pieces (4x multipliers, moving bricks, moving candies) share a limit
    // of 100.
    QTest::newRow("places") << EMPTY << BRICK << SMART_BUNNY << 0 << BRICK << BRICK << 0;
    QTest::newRow("takes its own kind away") << BRICK << BRICK << SMART_BUNNY << 0 << EMPTY << EMPTY << 0;
    QTest::newRow("eraser empties") << LADDER << ERASER << SMART_BUNNY << 0 << EMPTY << EMPTY << 0;
    QTest::newRow("eraser on empty") << EMPTY << ERASER << SMART_BUNNY << 0 << EMPTY << EMPTY << 0;
    // A ladder is not counted, so replacing it with a bunny takes the bunny count from 0 to 1.
    QTest::newRow("replaces another kind") << LADDER << BUNNY << SMART_BUNNY << 0 << BUNNY << BUNNY << 1;
    QTest::newRow("at the limit: refused on empty")
        << EMPTY << BUNNY << SMART_BUNNY << 50 << EMPTY << BUNNY << 50;
    QTest::newRow("at the limit: refused on a crate")
        << CRATE << BUNNY << SMART_BUNNY << 50 << CRATE << BUNNY << 50;
    // At the limit a bunny kind may still replace another bunny kind, because the count does not
    // grow.
    QTest::newRow("at the limit: one for one")
        << GOLD_BUNNY << BUNNY << SMART_BUNNY << 50 << BUNNY << BUNNY << 50;
    QTest::newRow("at the limit: own kind taken away")
        << BUNNY << BUNNY << SMART_BUNNY << 50 << EMPTY << EMPTY << 49;
    QTest::newRow("one below the limit")
        << EMPTY << FAST_BUNNY << SMART_BUNNY << 49 << FAST_BUNNY << FAST_BUNNY << 50;
    QTest::newRow("crates at the limit: refused on a ladder")
        << LADDER << CRATE << CRATE << 50 << LADDER << CRATE << 50;
    QTest::newRow("crates at the limit: own kind taken away")
        << CRATE << CRATE << CRATE << 50 << EMPTY << EMPTY << 49;
    // Taking a piece away is never refused by the limit: the eraser empties the crate and the
    // count drops to 49.
    QTest::newRow("crates at the limit: the eraser still empties")
        << CRATE << ERASER << CRATE << 50 << EMPTY << EMPTY << 49;
    QTest::newRow("one crate below the limit") << EMPTY << CRATE << CRATE << 49 << CRATE << CRATE << 50;
    QTest::newRow("moving at the limit: a 4x multiplier is moving")
        << EMPTY << MULTIPLIER4X_LEFT << MOVING_BRICK_UP << 100 << EMPTY << MULTIPLIER4X_LEFT << 100;
    QTest::newRow("moving at the limit: a moving candy refused on a brick")
        << BRICK << MOVE_CANDY_UP << MULTIPLIER4X_DOWN << 100 << BRICK << MOVE_CANDY_UP << 100;
    QTest::newRow("moving at the limit: one for one")
        << MULTIPLIER4X_UP << MOVING_BRICK_RIGHT << MOVE_CANDY_LEFT << 100 << MOVING_BRICK_RIGHT
        << MOVING_BRICK_RIGHT << 100;
    QTest::newRow("one moving piece below the limit")
        << EMPTY << MOVE_CANDY_DOWN << MOVING_BRICK_UP << 99 << MOVE_CANDY_DOWN << MOVE_CANDY_DOWN
        << 100;
}

// Runs every row of toggle_cell_data on a fresh level, with the cell under test at 20,15.
void TestLevelModel::toggle_cell()
{
    QFETCH(CellType, old);
    QFETCH(CellType, tool);
    QFETCH(CellType, crowd);
    QFETCH(int, before);
    QFETCH(CellType, now);
    QFETCH(CellType, result);
    QFETCH(int, after);

    LevelModel level = fresh();
    // The crowd takes `before` cells, less one when the cell itself holds one of its class.
    level.set_cell({20, 15}, old);
    ::crowd(level, crowd, before - (same_counted_class(old, crowd) ? 1 : 0));
    // Checks the setup itself before the toggle, so a wrong crowd fails here rather than as a
    // wrong result.
    QCOMPARE(level.counts().of(crowd), before);

    QCOMPARE(level.toggle_cell(20, 15, tool), result);
    QCOMPARE(level.grid()[20][15], now);
    QCOMPARE(level.counts().of(crowd), after);
}

// The bear and the door are each one of a kind. home is the piece's fresh place, and other_home
// belongs to the other piece, which must stay put.
void TestLevelModel::placing_a_unique_piece_moves_it_data()
{
    QTest::addColumn<CellType>("piece");
    QTest::addColumn<CellPos>("home");
    QTest::addColumn<CellPos>("other_home");
    QTest::addColumn<CellType>("other");
    QTest::newRow("bear") << BEAR << CellPos{14, 10} << CellPos{10, 10} << DOOR;
    QTest::newRow("door") << DOOR << CellPos{10, 10} << CellPos{14, 10} << BEAR;
}

void TestLevelModel::placing_a_unique_piece_moves_it()
{
    QFETCH(CellType, piece);
    QFETCH(CellPos, home);
    QFETCH(CellPos, other_home);
    QFETCH(CellType, other);
    LevelModel level = fresh();
    // A brick under the piece shows that placing a unique piece replaces whatever the cell held.
    level.set_cell({3, 3}, BRICK);
    QCOMPARE(level.toggle_cell(3, 3, piece), piece);
    QCOMPARE(level.grid()[3][3], piece);
    // The piece's old place is emptied rather than left as a second copy.
    QCOMPARE(level.grid()[home.col][home.row], EMPTY);
    QCOMPARE(level.grid()[other_home.col][other_home.row], other);
}

void TestLevelModel::uniqueness_scan_takes_the_top_most_per_column()
{
    LevelModel level = fresh();
    // A loaded level may hold several bears: one per column goes per scan.
    level.set_cell({5, 2}, BEAR);
    level.set_cell({5, 7}, BEAR);
    level.set_cell({6, 4}, BEAR);
    // Keeps the bear at 6,4 and takes one other bear from each column: column 5 loses the top-most
    // one at row 2 and keeps row 7, and column 14 loses its only bear.
    level.remove_other_pieces(BEAR, {6, 4});
    QCOMPARE(level.grid()[5][2], EMPTY);
    QCOMPARE(level.grid()[5][7], BEAR);
    QCOMPARE(level.grid()[6][4], BEAR);
    QCOMPARE(level.grid()[14][10], EMPTY);
}

// A press starts a stroke only inside the width and off the door and bear. Column 29 is the first
// column past a width of 29.
void TestLevelModel::press_starts_a_stroke_only_on_an_editable_cell_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("starts");

    QTest::newRow("inside") << 28 << 0 << true;
    QTest::newRow("at the width") << 29 << 0 << false;
    QTest::newRow("on the door") << 10 << 10 << false;
    QTest::newRow("on the bear") << 14 << 10 << false;
}

void TestLevelModel::press_starts_a_stroke_only_on_an_editable_cell()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(bool, starts);
    LevelModel level = fresh();
    const QString before = level.text();
    const std::optional<Stroke> stroke = level.press(col, row, BRICK);
    QCOMPARE(stroke.has_value(), starts);
    // A refused press must leave the level unchanged, so the text is compared whole.
    if (!starts) {
        QCOMPARE(level.text(), before);
        return;
    }
    // A started stroke records the tool it paints and the pressed cell as its last cell.
    QVERIFY(stroke->active);
    QCOMPARE(stroke->type, BRICK);
    QCOMPARE(stroke->last_col, col);
    QCOMPARE(stroke->last_row, row);
}

void TestLevelModel::drag_step_paints_what_the_press_produced()
{
    LevelModel level = fresh();
    level.set_cell({2, 2}, LADDER); // the press takes it away: the drag erases
    level.set_cell({3, 2}, BRICK);
    level.set_cell({4, 2}, LADDER);
    level.set_cell({8, 2}, BRICK);
    std::optional<Stroke> stroke = level.press(2, 2, LADDER);
    QVERIFY(stroke);
    // Since the press took the ladder away, the stroke's type is EMPTY, and every later step
    // erases whatever it reaches.
    QCOMPARE(stroke->type, EMPTY);
    QVERIFY(level.drag_step(*stroke, 3, 2));
    // A step onto the stroke's last cell paints nothing and returns false.
    QVERIFY(!level.drag_step(*stroke, 3, 2)); // the pointer has not left the cell
    QVERIFY(level.drag_step(*stroke, 4, 2));
    // Row 2 keeps only the brick at column 8: 2,2 went with the press and 3,2 and 4,2 were erased
    // by the steps.
    QCOMPARE(level.text().section(u'\n', 2, 2), QStringLiteral("        *                    X"));
    QCOMPARE(stroke->last_col, 4);
    // An inactive stroke paints nothing: the step returns false and the brick at 8,2 stays.
    stroke->active = false;
    QVERIFY(!level.drag_step(*stroke, 8, 2));
    QCOMPARE(level.grid()[8][2], BRICK);
}

void TestLevelModel::drag_step_refused_at_the_limit_replaces_one_for_one()
{
    LevelModel level = fresh();
    // 49 crates first, so the press at 20,15 makes the 50th.
    crowd(level, CRATE, 49);
    level.set_cell({20, 15}, EMPTY);
    std::optional<Stroke> stroke = level.press(20, 15, CRATE);
    QVERIFY(stroke);
    QCOMPARE(level.counts().crates(), 50);
    // A ladder is not a crate, so a crate stroke over it would raise the count past 50 and is
    // refused.
    level.set_cell({21, 15}, LADDER);
    QVERIFY(!level.drag_step(*stroke, 21, 15));
    QCOMPARE(level.grid()[21][15], LADDER);
    // A crate over a crate is one for one.
    QCOMPARE(level.grid()[0][0], CRATE);
    QVERIFY(level.drag_step(*stroke, 0, 0));
    QCOMPARE(level.counts().crates(), 50);
}

// The pointer's positions as the window system reports them: a fast hand
// skips cells, and every cell on the straight line between two is painted.
void TestLevelModel::drag_step_fills_the_gap_data()
{
    // before and after are rows of cell codes handled by the support helpers. placed and wanted
    // come from the tally of the steps. The brick and ladder rows leave both at zero, so only the
    // counted rows fill the tally.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<CellPos>("press");
    QTest::addColumn<CellType>("tool");
    QTest::addColumn<QList<CellPos>>("pointer");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("placed"); // by the last step
    QTest::addColumn<int>("wanted");

    QTest::newRow("a jump along a row")
        << QStringList{"", ""} << CellPos{0, 1} << BRICK << QList<CellPos>{{28, 1}}
        << QStringList{"", run(29, '*')} << 0 << 0;
    // From 0,0 to 5,2 the line crosses six columns over three rows, so each row gets two bricks.
    QTest::newRow("a slanted jump")
        << QStringList{"", "", ""} << CellPos{0, 0} << BRICK << QList<CellPos>{{5, 2}}
        << QStringList{"**", "  **", "    **"} << 0 << 0;
    // The ladder stroke goes around the door at 5,1 and paints every other cell from 0 to 9.
    QTest::newRow("the door in the way is passed over")
        << QStringList{"", "     D"} << CellPos{0, 1} << LADDER << QList<CellPos>{{9, 1}}
        << QStringList{"", "|||||D||||"} << 0 << 0;
    // The press on a brick with the brick tool takes it away, so the stroke erases 2,1 to 4,1 and
    // leaves the bear at 1,1.
    QTest::newRow("erasing after a take-away spares the bear")
        << QStringList{"", "*P***"} << CellPos{0, 1} << BRICK << QList<CellPos>{{4, 1}}
        << QStringList{"", " P"} << 0 << 0;
    // Cells past column 28 are skipped. The first step paints columns 27 and 28, the step down at
    // 40 paints nothing, and the step back to 27,3 paints 28,3 and 27,3.
    QTest::newRow("out past the width and back in")
        << QStringList{"", "", "", ""} << CellPos{26, 1} << BRICK
        << QList<CellPos>{{40, 1}, {40, 3}, {27, 3}}
        << QStringList{"", "                          ***", "", "                           **"}
        << 0 << 0;
    // The 48 counted pieces in rows 0 and 2, the piece at 5,1 and the pressed cell make 50. Of the
    // ten cells stepped over (columns 1 to 10), only 5,1 is replaced one for one: placed 1 of
    // wanted 10.
    QTest::newRow("bunnies at the limit: only a bunny on the way is replaced")
        << QStringList{run(29, 'E'), "     1", run(19, 'E')} << CellPos{0, 1} << BUNNY
        << QList<CellPos>{{10, 1}} << QStringList{run(29, 'E'), "E    E", run(19, 'E')} << 1
        << 10;
    // Going back from 8,1 to 2,1 steps over six cells (columns 7 to 2). Three of them already hold
    // crates and count as one-for-one placements, so placed and wanted are both 6.
    QTest::newRow("back over cells already painted")
        << QStringList{"", ""} << CellPos{5, 1} << CRATE << QList<CellPos>{{8, 1}, {2, 1}}
        << QStringList{"", "  @@@@@@@"} << 6 << 6;
}

void TestLevelModel::drag_step_fills_the_gap()
{
    QFETCH(QStringList, before);
    QFETCH(CellPos, press);
    QFETCH(CellType, tool);
    QFETCH(QList<CellPos>, pointer);
    QFETCH(QStringList, after);
    QFETCH(int, placed);
    QFETCH(int, wanted);

    LevelModel level = level_of(before);
    std::optional<Stroke> stroke = level.press(press.col, press.row, tool);
    QVERIFY(stroke);
    PlacementTally tally;
    for (const CellPos &at : pointer)
        level.drag_step(*stroke, at.col, at.row, &tally);
    QCOMPARE(rows_of(level, int(after.size())), after);
    // Checks that the counters the model keeps still match the grid after the strokes.
    QVERIFY(counters_agree(level));
    QCOMPARE(tally.placed, placed);
    QCOMPARE(tally.wanted, wanted);
    // pointer_col and pointer_row record the last position reported, which the stroke keeps apart
    // from last_col and last_row.
    QCOMPARE(stroke->pointer_col, pointer.last().col);
    QCOMPARE(stroke->pointer_row, pointer.last().row);
}

// Within one drag each cell the piece moves onto gets back what it held; the
// cell the piece held before the press becomes empty.
void TestLevelModel::dragged_piece_gives_back_what_it_passed_over_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<CellPos>("press");
    QTest::addColumn<CellType>("tool");
    QTest::addColumn<QList<CellPos>>("pointer");
    QTest::addColumn<QStringList>("after");

    // The press moves the bear from 2,2 onto the brick at 0,1. Each step puts back the brick it
    // left, the jump from 2,1 to 4,1 included, so the bear ends at 4,1 over the end of a full
    // floor.
    QTest::newRow("the bear along a floor, one jump included")
        << QStringList{"", "*****", "  P"} << CellPos{0, 1} << BEAR
        << QList<CellPos>{{1, 1}, {2, 1}, {4, 1}} << QStringList{"", "****P", ""};
    // Moving over counted pieces gives each one back, so the three counters end as they began.
    QTest::newRow("the bear over counted kinds keeps their counts")
        << QStringList{"P", "EE@^"} << CellPos{0, 1} << BEAR << QList<CellPos>{{4, 1}}
        << QStringList{"", "EE@^P"};
    // The step to 2,1 stops the bear on 1,1, before the door. The step to 4,1 goes on past the
    // door and puts back the brick at 3,1.
    QTest::newRow("the bear stops short of the door and goes on past it")
        << QStringList{"", "**D**", "", "P"} << CellPos{0, 1} << BEAR
        << QList<CellPos>{{2, 1}, {4, 1}} << QStringList{"", "**D*P", "", ""};
    // Dragged out and back, the door leaves the ladders at 1,1 and 2,1 as they were and ends on
    // its press cell 0,1. Its old place 4,3 is empty.
    QTest::newRow("the door dragged back onto its press cell")
        << QStringList{"", "|||", "", "    D"} << CellPos{0, 1} << DOOR
        << QList<CellPos>{{2, 1}, {0, 1}} << QStringList{"", "D||", "", ""};
    // The slanted step gives back the ladders and bricks it passes over. The door ends on the
    // brick at 3,1.
    QTest::newRow("the door slanting over ladders and bricks")
        << QStringList{"||||", "****", "   D"} << CellPos{0, 0} << DOOR << QList<CellPos>{{3, 1}}
        << QStringList{"||||", "***D", ""};
}

void TestLevelModel::dragged_piece_gives_back_what_it_passed_over()
{
    QFETCH(QStringList, before);
    QFETCH(CellPos, press);
    QFETCH(CellType, tool);
    QFETCH(QList<CellPos>, pointer);
    QFETCH(QStringList, after);

    LevelModel level = level_of(before);
    const Counts counted_before = counters(level);
    std::optional<Stroke> stroke = level.press(press.col, press.row, tool);
    QVERIFY(stroke);
    for (const CellPos &at : pointer)
        level.drag_step(*stroke, at.col, at.row);
    QCOMPARE(rows_of(level, int(after.size())), after);
    QVERIFY(counters_agree(level));
    // Any piece lost or doubled on the way would change these counts.
    QCOMPARE(counters(level), counted_before);
}

void TestLevelModel::width_rule_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<CellType>("col_28");
    QTest::addColumn<CellType>("col_39");
    QTest::addColumn<CellType>("col_40");
    QTest::addColumn<int>("crates");

    // Starting from width 58 with crates in columns 28, 39 and 40.
    QTest::newRow("58 keeps all") << 58 << CRATE << CRATE << CRATE << 3;
    QTest::newRow("40 blanks from 40") << 40 << CRATE << CRATE << BLANK << 2;
    QTest::newRow("29 blanks from 29") << 29 << CRATE << BLANK << BLANK << 1;
}

void TestLevelModel::width_rule()
{
    QFETCH(int, width);
    QFETCH(CellType, col_28);
    QFETCH(CellType, col_39);
    QFETCH(CellType, col_40);
    QFETCH(int, crates);
    LevelModel level = fresh();
    // Widening brings columns 29 to 57 in as EMPTY.
    QVERIFY(level.set_property(u"width", 58));
    QCOMPARE(level.grid()[57][0], EMPTY);
    level.set_cell({28, 4}, CRATE);
    level.set_cell({39, 4}, CRATE);
    level.set_cell({40, 4}, CRATE);
    // A bear at column 40 shows that narrowing blanks unique pieces too.
    level.set_cell({40, 5}, BEAR);
    QVERIFY(level.set_property(u"width", width));
    QCOMPARE(level.grid()[28][4], col_28);
    QCOMPARE(level.grid()[39][4], col_39);
    QCOMPARE(level.grid()[40][4], col_40);
    QCOMPARE(level.grid()[40][5], width > 40 ? BEAR : BLANK);
    QCOMPARE(level.counts().crates(), crates);
    // Widening again brings empty cells, not what was discarded.
    QVERIFY(level.set_property(u"width", 58));
    // Width 40 kept columns 0 to 39, so the crate at 40,4 is gone and widening brings back an
    // empty cell.
    QCOMPARE(level.grid()[40][4], width > 40 ? CRATE : EMPTY);
}

// known is what set_property returns and stored is what get_property then gives. Width is held to
// 29–58, seconds to 0–59 and the bonus to 100–1500, while minutes take any value.
void TestLevelModel::properties_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("stored");

    QTest::newRow("width below") << "width" << 10 << true << 29;
    QTest::newRow("width above") << "width" << 70 << true << 58;
    QTest::newRow("minutes unclamped") << "bonusTimerMinutes" << -5 << true << -5;
    QTest::newRow("seconds above") << "bonusTimerSeconds" << 75 << true << 59;
    QTest::newRow("seconds below") << "bonusTimerSeconds" << -3 << true << 0;
    QTest::newRow("bonus below") << "survivalBonus" << 50 << true << 100;
    QTest::newRow("bonus above") << "survivalBonus" << 2000 << true << 1500;
    // Keys match exactly: "Width" and the file's "bonusTimer" are not properties. get_property
    // gives 0 for them.
    QTest::newRow("case matters") << "Width" << 40 << false << 0;
    QTest::newRow("unknown") << "bonusTimer" << 40 << false << 0;
}

void TestLevelModel::properties()
{
    QFETCH(QString, key);
    QFETCH(int, value);
    QFETCH(bool, known);
    QFETCH(int, stored);
    LevelModel level = fresh();
    const QString before = level.text();
    QCOMPARE(level.set_property(key, value), known);
    QCOMPARE(level.get_property(key), stored);
    // A refused key must leave the level untouched.
    if (!known)
        QCOMPARE(level.text(), before);
}

void TestLevelModel::clear_fill_fills_only_the_level()
{
    LevelModel level = fresh();
    // The bunny at 40,3 is placed while the width is 58, so clear_fill has to blank it.
    QVERIFY(level.set_property(u"width", 58));
    level.set_cell({40, 3}, BUNNY);
    level.set_property(u"bonusTimerMinutes", 7);
    // Per the checks below, clear_fill sets the width back to 29 and fills columns 0 to 28 of
    // every row with the tool. The door and bear stand at 10,10 and 14,10, columns from 29 on are
    // blank, and the timer minutes are kept.
    level.clear_fill(LADDER);
    QCOMPARE(level.width(), 29);
    QCOMPARE(level.grid()[0][0], LADDER);
    QCOMPARE(level.grid()[28][17], LADDER);
    QCOMPARE(level.grid()[29][0], BLANK);
    QCOMPARE(level.grid()[40][3], BLANK);
    QCOMPARE(level.grid()[10][10], DOOR);
    QCOMPARE(level.grid()[14][10], BEAR);
    QCOMPARE(level.bonus_timer_minutes(), 7);
    // Ladders are not counted and the bunny went with the blanked columns, so all counters are
    // zero.
    QCOMPARE(counters(level), (Counts{0, 0, 0}));
}

void TestLevelModel::text_round_trip_recounts()
{
    LevelModel level = fresh();
    level.set_cell({1, 1}, BUNNY);
    level.set_cell({2, 1}, CRATE);
    level.set_cell({3, 1}, MULTIPLIER4X_UP);
    // With the fresh level's 3 minutes, 30 seconds make 3 × 60 + 30 = 210.
    level.set_property(u"bonusTimerSeconds", 30);
    const QString text = level.text();
    // Sections 0 to 17 are the 18 grid rows, so the settings lines are sections 18 and 19.
    QCOMPARE(text.section(u'\n', 18, 19), QStringLiteral("bonusTimer=210\nsurvivalBonus=100"));

    LevelModel read;
    // load_text rebuilds the grid and the counters from the text alone, so the counts checked
    // below come from counting the loaded cells.
    read.load_text(text);
    QCOMPARE(read.grid(), level.grid());
    QCOMPARE(read.width(), 29);
    QCOMPARE(read.bonus_timer_minutes(), 3);
    QCOMPARE(read.bonus_timer_seconds(), 30);
    QCOMPARE(counters(read), (Counts{1, 1, 1}));
}

QTEST_GUILESS_MAIN(TestLevelModel)
#include "test_level_model.moc"
