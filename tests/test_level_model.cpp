// The level model's rules on their own, with Qt Core alone: no window, no
// canvas, no event loop. Expected grids and counts are written out by hand.
#include "level_model.h"

#include <QTest>

namespace {

// A fresh level: width 29, the door at (10, 10) and the bear at (14, 10).
LevelModel fresh()
{
    LevelModel level;
    level.set_up_fresh();
    return level;
}

struct Counts {
    int bunnies, crates, moving;
    bool operator==(const Counts &) const = default;
};

Counts counters(const LevelModel &level)
{
    return {level.bunny_count, level.crate_count, level.moving_count};
}

// Fills the first `n` empty cells of rows 0..8 with `cell`, then recounts.
void crowd(LevelModel &level, CellType cell, int n)
{
    for (int row = 0; row < 9 && n > 0; ++row)
        for (int col = 0; col < MIN_WIDTH && n > 0; ++col)
            if (level.grid[col][row] == EMPTY) {
                level.grid[col][row] = cell;
                --n;
            }
    level.recount();
}

} // namespace

Q_DECLARE_METATYPE(CellType)

class TestLevelModel : public QObject {
    Q_OBJECT
private slots:
    void fresh_level();
    void toggle_cell_data();
    void toggle_cell();
    void placing_a_unique_piece_moves_it();
    void uniqueness_scan_takes_the_top_most_per_column();
    void press_starts_a_stroke_only_on_an_editable_cell_data();
    void press_starts_a_stroke_only_on_an_editable_cell();
    void drag_step_paints_what_the_press_produced();
    void drag_step_refused_at_the_limit_replaces_one_for_one_data();
    void drag_step_refused_at_the_limit_replaces_one_for_one();
    void dragged_bear_leaves_empty_cells_and_never_lands_on_the_door();
    void width_rule_data();
    void width_rule();
    void properties_data();
    void properties();
    void clear_fill_fills_only_the_level();
    void text_round_trip_recounts();
};

void TestLevelModel::fresh_level()
{
    const LevelModel level = fresh();
    QCOMPARE(level.width, 29);
    QCOMPARE(level.grid[10][10], DOOR);
    QCOMPARE(level.grid[14][10], BEAR);
    QCOMPARE(level.grid[28][0], EMPTY);
    QCOMPARE(level.grid[29][0], BLANK);
    QCOMPARE(level.grid[57][17], BLANK);
    QCOMPARE(counters(level), (Counts{0, 0, 0}));
    QCOMPARE(level.text().section(u'\n', 10, 10),
             QStringLiteral("          D   P              X"));
}

void TestLevelModel::toggle_cell_data()
{
    QTest::addColumn<CellType>("old");
    QTest::addColumn<CellType>("tool");
    QTest::addColumn<int>("bunnies_before");
    QTest::addColumn<CellType>("now");
    QTest::addColumn<CellType>("result");
    QTest::addColumn<int>("bunnies_after");
    QTest::addColumn<bool>("refused");

    QTest::newRow("places") << EMPTY << BRICK << 0 << BRICK << BRICK << 0 << false;
    QTest::newRow("takes its own kind away") << BRICK << BRICK << 0 << EMPTY << EMPTY << 0 << false;
    QTest::newRow("eraser empties") << LADDER << ERASER << 0 << EMPTY << EMPTY << 0 << false;
    QTest::newRow("eraser on empty") << EMPTY << ERASER << 0 << EMPTY << EMPTY << 0 << false;
    QTest::newRow("replaces another kind") << LADDER << BUNNY << 0 << BUNNY << BUNNY << 1 << false;
    QTest::newRow("at the limit: refused on empty")
        << EMPTY << BUNNY << 50 << EMPTY << BUNNY << 50 << true;
    QTest::newRow("at the limit: refused on a crate")
        << CRATE << BUNNY << 50 << CRATE << BUNNY << 50 << true;
    QTest::newRow("at the limit: one for one")
        << GOLD_BUNNY << BUNNY << 50 << BUNNY << BUNNY << 50 << false;
    QTest::newRow("at the limit: own kind taken away")
        << BUNNY << BUNNY << 50 << EMPTY << EMPTY << 49 << false;
    QTest::newRow("at the limit: eraser") << SMART_BUNNY << ERASER << 50 << EMPTY << EMPTY << 49
                                          << false;
    QTest::newRow("one below the limit")
        << EMPTY << FAST_BUNNY << 49 << FAST_BUNNY << FAST_BUNNY << 50 << false;
    // A loaded level may hold more than the limit: still refused, still no change.
    QTest::newRow("above the limit: refused") << EMPTY << BUNNY << 60 << EMPTY << BUNNY << 60
                                              << true;
}

void TestLevelModel::toggle_cell()
{
    QFETCH(CellType, old);
    QFETCH(CellType, tool);
    QFETCH(int, bunnies_before);
    QFETCH(CellType, now);
    QFETCH(CellType, result);
    QFETCH(int, bunnies_after);
    QFETCH(bool, refused);

    LevelModel level = fresh();
    // The crowd takes bunnies_before cells, less one when the cell itself holds one.
    level.grid[20][15] = old;
    crowd(level, SMART_BUNNY, bunnies_before - (is_bunny(old) ? 1 : 0));
    QCOMPARE(level.bunny_count, bunnies_before);

    LevelModel unasked = level;
    bool told = false;
    QCOMPARE(level.toggle_cell(20, 15, tool, &told), result);
    QCOMPARE(level.grid[20][15], now);
    QCOMPARE(level.bunny_count, bunnies_after);
    QCOMPARE(told, refused);
    // Nobody asking changes nothing else.
    QCOMPARE(unasked.toggle_cell(20, 15, tool), result);
    QCOMPARE(unasked.text(), level.text());
}

void TestLevelModel::placing_a_unique_piece_moves_it()
{
    LevelModel level = fresh();
    level.grid[3][3] = BRICK;
    QCOMPARE(level.toggle_cell(3, 3, BEAR), BEAR);
    QCOMPARE(level.grid[3][3], BEAR);
    QCOMPARE(level.grid[14][10], EMPTY);
    QCOMPARE(level.grid[10][10], DOOR);
}

void TestLevelModel::uniqueness_scan_takes_the_top_most_per_column()
{
    LevelModel level = fresh();
    // A loaded level may hold several bears: one per column goes per scan.
    level.grid[5][2] = BEAR;
    level.grid[5][7] = BEAR;
    level.grid[6][4] = BEAR;
    level.remove_other_pieces(BEAR, 6, 4);
    QCOMPARE(level.grid[5][2], EMPTY);
    QCOMPARE(level.grid[5][7], BEAR);
    QCOMPARE(level.grid[6][4], BEAR);
    QCOMPARE(level.grid[14][10], EMPTY);
}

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
    if (!starts) {
        QCOMPARE(level.text(), before);
        return;
    }
    QVERIFY(stroke->active);
    QCOMPARE(stroke->type, BRICK);
    QCOMPARE(stroke->last_col, col);
    QCOMPARE(stroke->last_row, row);
}

void TestLevelModel::drag_step_paints_what_the_press_produced()
{
    LevelModel level = fresh();
    level.grid[2][2] = LADDER; // the press takes it away: the drag erases
    level.grid[3][2] = BRICK;
    level.grid[4][2] = LADDER;
    std::optional<Stroke> stroke = level.press(2, 2, LADDER);
    QVERIFY(stroke);
    QCOMPARE(stroke->type, EMPTY);
    QVERIFY(level.drag_step(*stroke, 3, 2));
    QVERIFY(!level.drag_step(*stroke, 3, 2)); // the cell last painted
    QVERIFY(level.drag_step(*stroke, 4, 2));
    QVERIFY(!level.drag_step(*stroke, 10, 10)); // the door
    QVERIFY(!level.drag_step(*stroke, 30, 2)); // beyond the width
    QCOMPARE(level.text().section(u'\n', 2, 2), QString(29, u' ') + u'X');
    QCOMPARE(stroke->last_col, 4);
    stroke->active = false;
    level.grid[6][2] = BRICK;
    QVERIFY(!level.drag_step(*stroke, 6, 2));
    QCOMPARE(level.grid[6][2], BRICK);
}

void TestLevelModel::drag_step_refused_at_the_limit_replaces_one_for_one_data()
{
    QTest::addColumn<CellType>("kind");
    QTest::addColumn<int>("limit");
    QTest::newRow("crates") << CRATE << 50;
    QTest::newRow("moving bricks") << MOVING_BRICK_LEFT << 100;
    QTest::newRow("moving candies") << MOVE_CANDY_UP << 100;
    QTest::newRow("4x multipliers") << MULTIPLIER4X_DOWN << 100;
}

void TestLevelModel::drag_step_refused_at_the_limit_replaces_one_for_one()
{
    QFETCH(CellType, kind);
    QFETCH(int, limit);
    LevelModel level = fresh();
    // Rows 0..8 of 29 columns hold 259 cells, the door's and the bear's row aside.
    crowd(level, kind, limit - 1);
    bool refused = false;
    std::optional<Stroke> stroke = level.press(20, 15, kind, &refused);
    QVERIFY(stroke);
    QVERIFY(!refused);
    QCOMPARE(counters(level).crates + counters(level).moving, limit);
    level.grid[21][15] = LADDER;
    QVERIFY(!level.drag_step(*stroke, 21, 15, &refused));
    QVERIFY(refused);
    QCOMPARE(level.grid[21][15], LADDER);
    // One of its own class is replaced one for one.
    refused = false;
    QCOMPARE(level.grid[0][0], kind);
    QVERIFY(level.drag_step(*stroke, 0, 0, &refused));
    QVERIFY(!refused);
    QCOMPARE(counters(level).crates + counters(level).moving, limit);
    // The door is no refusal at a limit, only a cell that takes no edit.
    QVERIFY(!level.drag_step(*stroke, 10, 10, &refused));
    QVERIFY(!refused);
}

void TestLevelModel::dragged_bear_leaves_empty_cells_and_never_lands_on_the_door()
{
    LevelModel level = fresh();
    level.grid[13][10] = BRICK;
    std::optional<Stroke> stroke = level.press(15, 10, BEAR);
    QVERIFY(stroke);
    QCOMPARE(level.grid[14][10], EMPTY);
    QVERIFY(level.drag_step(*stroke, 13, 10));
    QVERIFY(level.drag_step(*stroke, 12, 10));
    QVERIFY(level.drag_step(*stroke, 11, 10));
    QVERIFY(!level.drag_step(*stroke, 10, 10));
    QCOMPARE(level.text().section(u'\n', 10, 10),
             QStringLiteral("          DP                 X"));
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
    QVERIFY(level.set_property(u"width", 58));
    QCOMPARE(level.grid[57][0], EMPTY);
    level.grid[28][4] = CRATE;
    level.grid[39][4] = CRATE;
    level.grid[40][4] = CRATE;
    level.grid[40][5] = BEAR;
    level.recount();
    QVERIFY(level.set_property(u"width", width));
    QCOMPARE(level.grid[28][4], col_28);
    QCOMPARE(level.grid[39][4], col_39);
    QCOMPARE(level.grid[40][4], col_40);
    QCOMPARE(level.grid[40][5], width > 40 ? BEAR : BLANK);
    QCOMPARE(level.crate_count, crates);
    // Widening again brings empty cells, not what was discarded.
    QVERIFY(level.set_property(u"width", 58));
    QCOMPARE(level.grid[40][4], width > 40 ? CRATE : EMPTY);
}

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
    if (!known)
        QCOMPARE(level.text(), before);
}

void TestLevelModel::clear_fill_fills_only_the_level()
{
    LevelModel level = fresh();
    QVERIFY(level.set_property(u"width", 58));
    level.grid[40][3] = BUNNY;
    level.bonus_timer_minutes = 7;
    level.recount();
    level.clear_fill(LADDER);
    QCOMPARE(level.width, 29);
    QCOMPARE(level.grid[0][0], LADDER);
    QCOMPARE(level.grid[28][17], LADDER);
    QCOMPARE(level.grid[29][0], BLANK);
    QCOMPARE(level.grid[40][3], BLANK);
    QCOMPARE(level.grid[10][10], DOOR);
    QCOMPARE(level.grid[14][10], BEAR);
    QCOMPARE(level.bonus_timer_minutes, 7);
    QCOMPARE(counters(level), (Counts{0, 0, 0}));
}

void TestLevelModel::text_round_trip_recounts()
{
    LevelModel level = fresh();
    level.grid[1][1] = BUNNY;
    level.grid[2][1] = CRATE;
    level.grid[3][1] = MULTIPLIER4X_UP;
    level.bonus_timer_seconds = 30;
    level.recount();
    const QString text = level.text();
    QCOMPARE(text.section(u'\n', 18, 19), QStringLiteral("bonusTimer=210\nsurvivalBonus=100"));

    LevelModel read;
    read.load_text(text);
    QCOMPARE(read.grid, level.grid);
    QCOMPARE(read.width, 29);
    QCOMPARE(read.bonus_timer_minutes, 3);
    QCOMPARE(read.bonus_timer_seconds, 30);
    QCOMPARE(counters(read), (Counts{1, 1, 1}));
}

QTEST_GUILESS_MAIN(TestLevelModel)
#include "test_level_model.moc"
