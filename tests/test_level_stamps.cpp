// Stamps on the level model, with Qt Core alone: captured and put down again,
// moved, emptied, mirrored, and read from and written to text. Levels are
// drawn as rows of level-text codes ('*' brick, '|' ladder, '#' solid brick,
// '@' crate, 'E' bunny, '^' moving brick up, 'P' bear, 'D' door); the expected
// rows are written out by hand.
#include "level_model.h"
#include "stamp.h"
#include "stamp_plans.h"
#include "support/level_pictures.h"
#include "tool_names.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <new>

// These registrations let CellType, CellPos and Mirror serve as QTest data columns.
Q_DECLARE_METATYPE(CellType)
Q_DECLARE_METATYPE(CellPos)
Q_DECLARE_METATYPE(Mirror)

namespace {

// What this program holds through operator new, and the most it has held since
// the last reset: what reading a clipboard takes beyond the text itself. Each
// block carries its size ahead of it.
std::atomic<std::size_t> g_held{0};
// The peak of g_held since reset_most_held. operator new raises it with a compare-exchange loop,
// so an allocation on another thread cannot lower it.
std::atomic<std::size_t> g_most_held{0};

// Setting the peak to what is held now means the next measurement counts only growth from this
// point.
void reset_most_held() { g_most_held = g_held.load(); }

} // namespace

void *operator new(std::size_t size)
{
    // One max_align_t is added in front of each block, which keeps the returned pointer aligned
    // for any fundamental type; the header stores the requested size for operator delete.
    auto *block = static_cast<std::max_align_t *>(std::malloc(size + sizeof(std::max_align_t)));
    if (!block)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t *>(block) = size;
    // `+=` on the atomic returns the new total, which is the value compared against the peak.
    const std::size_t held = g_held += size;
    std::size_t most = g_most_held.load();
    // On failure compare_exchange_weak reloads `most`, so the loop ends once the peak is already
    // at least `held` or the store succeeds.
    while (held > most && !g_most_held.compare_exchange_weak(most, held)) {
    }
    return block + 1;
}

void operator delete(void *p) noexcept
{
    if (!p)
        return;
    // Stepping back one header recovers both the size recorded by operator new and the pointer
    // malloc returned.
    auto *block = static_cast<std::max_align_t *>(p) - 1;
    g_held -= *reinterpret_cast<std::size_t *>(block);
    std::free(block);
}

// The sized form ignores its size argument, since the header already holds it.
void operator delete(void *p, std::size_t) noexcept { operator delete(p); }

namespace {

// Eighteen rows: `first` and then empty ones.
QStringList all_rows(QStringList first)
{
    // Pads the list to GRID_HEIGHT rows; a longer list is returned as it is.
    while (first.size() < GRID_HEIGHT)
        first << QString();
    return first;
}

// A stamp drawn as rows of codes, all of one length.
Stamp stamp_of(const QStringList &rows)
{
    // Cells are pushed row by row, so a row shorter than the first would shift every later cell.
    Stamp stamp;
    stamp.height = int(rows.size());
    stamp.width = int(rows.value(0).size());
    for (const QString &row : rows)
        for (QChar c : row)
            stamp.cells.push_back(char_to_cell(c));
    return stamp;
}

QStringList rows_of(const Stamp &stamp)
{
    // Draws the stamp back as rows of codes through stamp.at, keeping every column, including
    // trailing empty ones.
    QStringList rows;
    for (int row = 0; row < stamp.height; ++row) {
        QString text;
        for (int col = 0; col < stamp.width; ++col)
            text += QLatin1Char(cell_char(stamp.at(col, row)));
        rows << text;
    }
    return rows;
}

// The rules every plan keeps, whatever it did.
void check_level_rules(const LevelModel &level)
{
    // Besides the counters, every cell past the width must be BLANK, every cell inside it must be
    // something else, and there is at most one bear and at most one door.
    QVERIFY(counters_agree(level));
    int bears = 0, doors = 0;
    for (int col = 0; col < GRID_WIDTH; ++col) {
        for (int row = 0; row < GRID_HEIGHT; ++row) {
            const CellType cell = level.grid()[col][row];
            bears += cell == BEAR;
            doors += cell == DOOR;
            if (col >= level.width())
                QCOMPARE(cell, BLANK);
            else
                QVERIFY(cell != BLANK);
        }
    }
    QVERIFY(bears <= 1 && doors <= 1);
}

} // namespace

class TestLevelStamps : public QObject {
    Q_OBJECT
private slots:
    void capture_then_place_data();
    void capture_then_place();
    void placing_a_stamp_where_it_came_from_changes_nothing();
    void move_data();
    void move();
    void erase_leaves_the_bear_and_the_door();

    void mirror_table_pairs_match_the_image_names();
    void mirror_stamp_data();
    void mirror_stamp();
    void mirror_level_within_its_width();

    void text_is_rows_ended_by_x();
    void text_round_trip_keeps_every_kind_and_trailing_empty_cells();
    void read_text_data();
    void read_text();
    void huge_clipboard_is_refused_before_it_is_split_data();
    void huge_clipboard_is_refused_before_it_is_split();
};

// --- Capture and place ------------------------------------------------------------------

void TestLevelStamps::capture_then_place_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("width");
    // The capture rectangle is given by its two corners in either order, inclusive.
    QTest::addColumn<CellPos>("corner");  // of the right drag: press...
    QTest::addColumn<CellPos>("other");   // ...and release
    QTest::addColumn<CellPos>("at");      // the stamp's top left cell, as placed
    QTest::addColumn<bool>("skip_empty");
    QTest::addColumn<QStringList>("after"); // all 18 rows
    QTest::addColumn<QString>("report");

    // MIN_WIDTH levels take cells only in columns 0 to 28, as the width rows below show.
    const int w = MIN_WIDTH;
    QTest::newRow("a copy one row down")
        << QStringList{"*|#"} << w << CellPos{0, 0} << CellPos{2, 0} << CellPos{0, 1} << false
        << all_rows({"*|#", "*|#"}) << "";
    // captured_rect orders the corners, so this is the same 3-cell stamp, placed right after the
    // original at column 3.
    QTest::newRow("corners given the other way round")
        << QStringList{"*|#"} << w << CellPos{2, 0} << CellPos{0, 0} << CellPos{3, 0} << false
        << all_rows({"*|#*|#"}) << "";
    // Placed at (-1,-1), only the stamp's bottom right cell '@' lands, at (0,0); the row and
    // column off the grid are dropped.
    QTest::newRow("off the top left: only the part on the grid")
        << QStringList{"", "*|", "#@"} << w << CellPos{0, 1} << CellPos{1, 2} << CellPos{-1, -1}
        << false << all_rows({"@", "*|", "#@"}) << "";
    // The stamp's first row lands on row 17 at column 5, and its second row falls below the grid.
    QStringList bottom = all_rows({"*|", "#-"});
    bottom[17] = QStringLiteral("     *|");
    QTest::newRow("off the bottom: only the part on the grid")
        << QStringList{"*|", "#-"} << w << CellPos{0, 0} << CellPos{1, 1} << CellPos{5, 17}
        << false << bottom << "";
    QTest::newRow("the width cuts the stamp")
        << QStringList{"*|#"} << w << CellPos{0, 0} << CellPos{2, 0} << CellPos{27, 0} << false
        << all_rows({"*|#" + QString(24, u' ') + "*|"}) << "";
    // The capture from 27 to 40 holds only columns 27 and 28, two bricks, which land at (0,1) and
    // (1,1).
    QTest::newRow("the width cuts the capture")
        << QStringList{run(29, '*')} << w << CellPos{27, 0} << CellPos{40, 0} << CellPos{0, 1}
        << false << all_rows({run(29, '*'), "**"}) << "";
    // A GRID_WIDTH level keeps all three cells at columns 55 to 57.
    QTest::newRow("a wide level takes it all")
        << QStringList{"*|#"} << GRID_WIDTH << CellPos{0, 0} << CellPos{2, 0} << CellPos{55, 0}
        << false << all_rows({"*|#" + QString(52, u' ') + "*|#"}) << "";
    // With empty cells placed, the stamp's empty cells at columns 0 and 2 clear the solid bricks
    // below.
    QTest::newRow("empty cells placed as empty")
        << QStringList{" * ", "###"} << w << CellPos{0, 0} << CellPos{2, 0} << CellPos{0, 1}
        << false << all_rows({" *", " *"}) << "";
    // With empty cells skipped, the solid bricks at columns 0 and 2 of row 1 show through.
    QTest::newRow("empty cells skipped")
        << QStringList{" * ", "###"} << w << CellPos{0, 0} << CellPos{2, 0} << CellPos{0, 1}
        << true << all_rows({" *", "#*#"}) << "";

    // The stamp's bear lands at (0,2) and the level's old bear cell (0,0) is emptied; the original
    // brick at (1,0) remains.
    QTest::newRow("the stamp's bear moves the level's own")
        << QStringList{"P*"} << w << CellPos{0, 0} << CellPos{1, 0} << CellPos{0, 2} << false
        << all_rows({" *", "", "P*"}) << "";
    // The stamp "P*#" placed at column 1 overlaps its source: the bear goes to (1,0), (0,0)
    // becomes empty, and columns 2 and 3 take the brick and the solid brick.
    QTest::newRow("the bear's old cell takes what the stamp puts there")
        << QStringList{"P*#"} << w << CellPos{0, 0} << CellPos{2, 0} << CellPos{1, 0} << false
        << all_rows({" P*#"}) << "";
    // The stamp's brick meant for (1,1) yields to the bear, which keeps its cell, while (0,1)
    // takes the other brick.
    QTest::newRow("the level's bear stays under a stamp without one")
        << QStringList{"**", " P"} << w << CellPos{0, 0} << CellPos{1, 0} << CellPos{0, 1}
        << false << all_rows({"**", "*P"}) << "";
    // The stamp's bear would land on the door at (0,1), so neither cell changes and no limit is
    // reported.
    QTest::newRow("a bear never lands on the door")
        << QStringList{"P", "D"} << w << CellPos{0, 0} << CellPos{0, 0} << CellPos{0, 1} << false
        << all_rows({"P", "D"}) << "";
    // Placed at (1,0), the bear lands where the door was and the door moves to (2,0).
    QTest::newRow("the bear lands where the door was when the door moves too")
        << QStringList{"PD"} << w << CellPos{0, 0} << CellPos{1, 0} << CellPos{1, 0} << false
        << all_rows({" PD"}) << "";
    // Placed at (-1,0), the stamp's bear falls off the grid, so the level's bear stays at (0,0),
    // and the door, which would land on it, stays at (1,0).
    QTest::newRow("a door that would land on the bear, which stays, stays too")
        << QStringList{"PD"} << w << CellPos{0, 0} << CellPos{1, 0} << CellPos{-1, 0} << false
        << all_rows({"PD"}) << "";
    // The stamp's bear would land at column 29, past the width, so only the brick lands, at
    // (28,1), and the bear stays at (1,0).
    QTest::newRow("a bear beyond the width leaves the level's bear")
        << QStringList{"*P"} << w << CellPos{0, 0} << CellPos{1, 0} << CellPos{28, 1} << false
        << all_rows({"*P", QString(28, u' ') + "*"}) << "";

    // 29 + 16 + 3 = 48 bunnies leave room for 2. The stamp's bunnies at columns 0 and 2 land in
    // reading order, the one at column 4 is refused, and the crates are placed regardless.
    QTest::newRow("bunnies in reading order until the limit, crates meanwhile")
        << QStringList{run(29, 'E'), run(16, 'E'), "", "E@E@E"} << w << CellPos{0, 3}
        << CellPos{4, 3} << CellPos{0, 5} << false
        << all_rows({run(29, 'E'), run(16, 'E'), "", "E@E@E", "", "E@E@"})
        << "Bunny limit 50 reached: 2 of 3 cells placed";
    // 29 + 20 + 1 = 50 bunnies. The stamp's empty cell replaces the bunny at (19,1) first,
    // bringing the count to 49, so its bunny fits at (20,1) and nothing is refused.
    QTest::newRow("an empty cell placed first makes room for a bunny")
        << QStringList{run(29, 'E'), run(20, 'E'), " E"} << w << CellPos{0, 2} << CellPos{1, 2}
        << CellPos{19, 1} << false << all_rows({run(29, 'E'), run(19, 'E') + " E", " E"}) << "";
    // Without that emptied cell the count stays at 50, so the single wanted bunny is refused and
    // the text names only the limit.
    QTest::newRow("an empty cell skipped makes none")
        << QStringList{run(29, 'E'), run(20, 'E'), " E"} << w << CellPos{0, 2} << CellPos{1, 2}
        << CellPos{19, 1} << true << all_rows({run(29, 'E'), run(20, 'E'), " E"})
        << "Bunny limit 50 reached";
    // The captured column holds a crate over a moving brick. With 50 crates and 100 moving pieces,
    // both are refused, and the two limits are joined by "; ".
    QTest::newRow("two classes at their limits")
        << QStringList{run(29, '@'), run(21, '@'), run(29, '^'), run(29, '^'), run(29, '^'),
                       run(13, '^')}
        << w << CellPos{0, 1} << CellPos{0, 2} << CellPos{25, 7} << false
        << all_rows({run(29, '@'), run(21, '@'), run(29, '^'), run(29, '^'), run(29, '^'),
                     run(13, '^')})
        << "Crate limit 50 reached; Moving piece limit 100 reached";
}

void TestLevelStamps::capture_then_place()
{
    QFETCH(QStringList, before);
    QFETCH(int, width);
    QFETCH(CellPos, corner);
    QFETCH(CellPos, other);
    QFETCH(CellPos, at);
    QFETCH(bool, skip_empty);
    QFETCH(QStringList, after);
    QFETCH(QString, report);

    LevelModel level = level_of(before, width);
    // captured_rect orders the corners and clips them to the level's width; capture_stamp copies
    // those cells.
    const Stamp stamp = capture_stamp(level, captured_rect(level, corner, other));
    const StampPlan plan =
        plan_stamp(level, stamp, at, skip_empty ? EmptyCells::Skip : EmptyCells::Place);
    level.apply(plan);
    QCOMPARE(rows_of(level, GRID_HEIGHT), after);
    QCOMPARE(limit_reached_text(plan.tallies), report);
    // In these rows the plan counts as refused exactly when something was reported.
    QCOMPARE(plan.refused(), !report.isEmpty());
    check_level_rules(level);
}

void TestLevelStamps::placing_a_stamp_where_it_came_from_changes_nothing()
{
    const LevelModel level = level_of({"*P", "@D", "E^"});
    const QRect cells = captured_rect(level, {0, 0}, {1, 2});
    // The two corner cells are inclusive, so (0,0)–(1,2) is 2 columns by 3 rows.
    QCOMPARE(cells, QRect(0, 0, 2, 3));
    const Stamp stamp = capture_stamp(level, cells);
    QCOMPARE(rows_of(stamp), (QStringList{"*P", "@D", "E^"}));
    // Each cell would receive the kind it already holds, so the plan has no edits at all.
    QVERIFY(plan_stamp(level, stamp, {0, 0}, EmptyCells::Place).edits.empty());
    // Beyond the width nothing is captured at all.
    QVERIFY(captured_rect(level, {30, 0}, {40, 3}).isEmpty());
}

// --- Move and erase ---------------------------------------------------------------------

void TestLevelStamps::move_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QRect>("from");
    QTest::addColumn<CellPos>("to");
    QTest::addColumn<bool>("skip_empty");
    QTest::addColumn<QStringList>("after");

    // The source cells are vacated and the stamp is placed one column to the right, over its own
    // old cells, leaving column 0 empty.
    QTest::newRow("one cell right, over itself")
        << QStringList{"*|#"} << QRect(0, 0, 3, 1) << CellPos{1, 0} << false
        << QStringList{" *|#", ""};
    QTest::newRow("down, the bear along")
        << QStringList{"P*", "##"} << QRect(0, 0, 2, 1) << CellPos{0, 2} << false
        << QStringList{"", "##", "P*"};
    // The brick lands at 28 and the ladder, bound for 29, is lost; column 27 is emptied.
    QTest::newRow("what goes beyond the width is gone")
        << QStringList{QString(27, u' ') + "*|"} << QRect(27, 0, 2, 1) << CellPos{28, 0} << false
        << QStringList{QString(28, u' ') + "*", ""};
    // The bear, bound for column 29, stays at 28, and the brick that would land there yields to
    // it; column 27 is emptied.
    QTest::newRow("a bear that cannot land stays, and keeps its cell")
        << QStringList{QString(27, u' ') + "*P"} << QRect(27, 0, 2, 1) << CellPos{28, 0} << false
        << QStringList{QString(28, u' ') + "P", ""};
    QTest::newRow("empty cells placed: the background goes")
        << QStringList{"* *", "###"} << QRect(0, 0, 3, 1) << CellPos{0, 1} << false
        << QStringList{"", "* *"};
    // Skipping empty cells lets the solid brick at column 1 show between the two moved bricks.
    QTest::newRow("empty cells skipped: the background shows through")
        << QStringList{"* *", "###"} << QRect(0, 0, 3, 1) << CellPos{0, 1} << true
        << QStringList{"", "*#*"};
    // The 29-by-2 rectangle holds the same 50 bunnies; moving them adds none, so nothing is
    // refused despite the limit.
    QTest::newRow("bunnies at the limit move all the same")
        << QStringList{run(29, 'E'), run(21, 'E'), ""} << QRect(0, 0, 29, 2) << CellPos{0, 1}
        << false << QStringList{"", run(29, 'E'), run(21, 'E')};
}

void TestLevelStamps::move()
{
    QFETCH(QStringList, before);
    QFETCH(QRect, from);
    QFETCH(CellPos, to);
    QFETCH(bool, skip_empty);
    QFETCH(QStringList, after);

    LevelModel level = level_of(before);
    const StampPlan plan =
        plan_move(level, from, to, skip_empty ? EmptyCells::Skip : EmptyCells::Place);
    level.apply(plan);
    QCOMPARE(rows_of(level, int(after.size())), after);
    // No row here is refused, including the one at the bunny limit.
    QVERIFY(!plan.refused());
    check_level_rules(level);
}

void TestLevelStamps::erase_leaves_the_bear_and_the_door()
{
    LevelModel level = level_of({"*P*", "D@E", "|||"});
    // The rectangle covers rows 0 and 1; only the bear and the door survive there, and the
    // counters drop the crate and the bunny.
    level.apply(plan_erase(level, QRect(0, 0, 3, 2)));
    QCOMPARE(rows_of(level, 3), (QStringList{" P", "D", "|||"}));
    QCOMPARE(level.counts().crates(), 0);
    QCOMPARE(level.counts().bunnies(), 0);
    check_level_rules(level);
}

// --- Mirroring --------------------------------------------------------------------------

// Each pair of the one table names its twins by their pictures: the image names
// differ only in the direction word. Every kind whose picture faces a way is in it.
void TestLevelStamps::mirror_table_pairs_match_the_image_names()
{
    // For each axis, the pair of direction words that the image names of mirrored twins differ by.
    struct Words {
        Mirror axis;
        QString one;
        QString other;
    };
    const QList<Words> words{{Mirror::LeftRight, "Left", "Right"},
                             {Mirror::TopBottom, "Up", "Down"},
                             {Mirror::TopBottom, "Above", "Below"}};
    // CELL_TO_IMAGE is indexed by kind and is null for kinds without an image, as the loop below
    // checks.
    auto image = [](CellType kind) { return QString::fromLatin1(CELL_TO_IMAGE[kind]); };

    QSet<int> paired;
    for (const MirrorPair &pair : MIRROR_PAIRS) {
        const QString a = image(pair.a);
        const QString b = image(pair.b);
        bool matched = false;
        for (const Words &w : words) {
            if (w.axis != pair.axis)
                continue;
            // Swaps whichever word a contains for its opposite; the pair matches if the result is
            // b and a differs from b.
            QString swapped = a;
            if (a.contains(w.one))
                swapped.replace(w.one, w.other);
            else
                swapped.replace(w.other, w.one);
            matched |= swapped == b && a != b;
        }
        QVERIFY2(matched, qPrintable(a + " / " + b));
        QCOMPARE(mirrored(pair.a, pair.axis), pair.b);
        QCOMPARE(mirrored(pair.b, pair.axis), pair.a);
        // The other axis leaves both alone.
        const Mirror across =
            pair.axis == Mirror::LeftRight ? Mirror::TopBottom : Mirror::LeftRight;
        QCOMPARE(mirrored(pair.a, across), pair.a);
        QCOMPARE(mirrored(pair.b, across), pair.b);
        paired << pair.a << pair.b;
    }
    // The table covers exactly 28 distinct kinds.
    QCOMPARE(paired.size(), 28);
    // For every kind with an image, it belongs to a pair exactly when its image name holds a
    // direction word; every other kind is unchanged by both axes.
    for (int kind = 0; kind < CELL_TYPE_COUNT; ++kind) {
        if (!CELL_TO_IMAGE[kind])
            continue;
        const QString name = image(CellType(kind));
        // Static, so the expression is built once across the loop.
        static const QRegularExpression facing(QStringLiteral("Left|Right|Up|Down|Above|Below"));
        QCOMPARE(paired.contains(kind), name.contains(facing));
        if (!paired.contains(kind)) {
            QCOMPARE(mirrored(CellType(kind), Mirror::LeftRight), CellType(kind));
            QCOMPARE(mirrored(CellType(kind), Mirror::TopBottom), CellType(kind));
        }
    }
    // A few by their codes, as a designer reads them.
    QCOMPARE(mirrored(char_to_cell(u'{'), Mirror::LeftRight), char_to_cell(u'}'));
    QCOMPARE(mirrored(char_to_cell(u'k'), Mirror::TopBottom), char_to_cell(u'K'));
    QCOMPARE(mirrored(char_to_cell(u'('), Mirror::LeftRight), char_to_cell(u')'));
    QCOMPARE(mirrored(char_to_cell(u'['), Mirror::TopBottom), char_to_cell(u'['));
}

void TestLevelStamps::mirror_stamp_data()
{
    QTest::addColumn<QStringList>("stamp");
    QTest::addColumn<Mirror>("axis");
    QTest::addColumn<QStringList>("mirrored");
    // Left to right, each row is read backwards and each facing kind swaps for its twin: "<*n"
    // backwards is "n*<", which becomes "N*>".
    QTest::newRow("left to right") << QStringList{"<*n", "^[ "} << Mirror::LeftRight
                                   << QStringList{"N*>", " ]^"};
    QTest::newRow("top to bottom") << QStringList{"<*", "^k", "aF"} << Mirror::TopBottom
                                   << QStringList{"cH", "vK", "<*"};
    QTest::newRow("one cell") << QStringList{"q"} << Mirror::LeftRight << QStringList{"p"};
}

void TestLevelStamps::mirror_stamp()
{
    QFETCH(QStringList, stamp);
    QFETCH(Mirror, axis);
    QFETCH(QStringList, mirrored);
    // The leading :: reaches the free function, since the local QString named `mirrored` from
    // QFETCH hides it.
    const Stamp flipped = ::mirrored(stamp_of(stamp), axis);
    QCOMPARE(rows_of(flipped), mirrored);
    // Mirroring twice on the same axis must return a stamp equal to the original.
    QCOMPARE(::mirrored(flipped, axis), stamp_of(stamp));
}

void TestLevelStamps::mirror_level_within_its_width()
{
    // The width is 30, so column c goes to 29 − c: the bunny at (29,5) goes to (0,5) and the door
    // at (0,3) goes to (29,3).
    LevelModel level = level_of({"<P", "m{(", "", "D"}, 30);
    level.set_cell({29, 5}, BUNNY);
    level.apply(plan_mirror_level(level));
    QCOMPARE(rows_of(level, 6), (QStringList{QString(28, u' ') + "P>",
                                             QString(27, u' ') + ")}m", "",
                                             QString(29, u' ') + "D", "", "E"}));
    check_level_rules(level);
    QCOMPARE(level.counts().bunnies(), 1);
    // Twice is the level it was.
    level.apply(plan_mirror_level(level));
    QCOMPARE(rows_of(level, 2), (QStringList{"<P", "m{("}));
}

// --- Text -------------------------------------------------------------------------------

void TestLevelStamps::text_is_rows_ended_by_x()
{
    // Each row ends with X and a line end, so a row of only empty cells still shows its two
    // spaces.
    QCOMPARE(stamp_text(stamp_of({"* ", "@|"})), QStringLiteral("* X\n@|X\n"));
    QCOMPARE(stamp_text(stamp_of({"  "})), QStringLiteral("  X\n"));
}

void TestLevelStamps::text_round_trip_keeps_every_kind_and_trailing_empty_cells()
{
    // Every kind a level holds: the tools but the eraser, and the empty cell.
    Stamp every;
    // The 37 × 2 cells are filled with every kind before ERASER in enum order, then EMPTY last, so
    // the second row ends with an empty cell.
    every.width = 37;
    every.height = 2;
    for (int kind = 0; kind < ERASER; ++kind)
        every.cells.push_back(CellType(kind));
    every.cells.push_back(EMPTY);
    QCOMPARE(read_stamp_text(stamp_text(every)).stamp, std::optional<Stamp>(every));

    // Chat programs strip the spaces at the ends of lines; the "X" keeps them.
    const Stamp spaced = stamp_of({" * ", "   ", "|  "});
    QString text = stamp_text(spaced);
    // Because X closes every row, no space sits right before a line end, so this stripping leaves
    // each row's width intact.
    static const QRegularExpression trailing(QStringLiteral("[ ]+\n"));
    text.replace(trailing, QStringLiteral("\n"));
    QCOMPARE(read_stamp_text(text).stamp, std::optional<Stamp>(spaced));
}

void TestLevelStamps::read_text_data()
{
    QTest::addColumn<QString>("text");
    // An empty list means the read must return no stamp.
    QTest::addColumn<QStringList>("rows"); // empty: refused
    QTest::addColumn<QString>("problem");

    QTest::newRow("as copied") << "* X\n@|X\n" << QStringList{"* ", "@|"} << "";
    // Without X the rows are padded to the widest, so "*" reads as "* ".
    QTest::newRow("without the X, trailing spaces stripped")
        << "*\n@|" << QStringList{"* ", "@|"} << "";
    QTest::newRow("CR LF line ends") << "* X\r\n@|X\r\n" << QStringList{"* ", "@|"} << "";
    QTest::newRow("CR line ends") << "* X\r@|X" << QStringList{"* ", "@|"} << "";
    QTest::newRow("empty lines around the rows")
        << "\n\n* X\n@|X\n\n\n" << QStringList{"* ", "@|"} << "";
    // The empty middle line counts as a row and is padded to the width of 1.
    QTest::newRow("an empty line among the rows is an empty row")
        << "*X\n\n|X" << QStringList{"*", " ", "|"} << "";
    // A 29-cell row as a level file writes it, closed by X, reads as one row.
    QTest::newRow("a row of a level file") << QString(20, u'#') + QString(9, u' ') + "X"
                                           << QStringList{QString(20, u'#') + QString(9, u' ')}
                                           << "";
    // 58 cells is the widest row accepted.
    QTest::newRow("58 cells and the X") << QString(58, u'*') + "X"
                                        << QStringList{QString(58, u'*')} << "";

    QTest::newRow("nothing") << "" << QStringList{}
                             << "Cannot paste: the clipboard holds no level cells";
    QTest::newRow("only line ends") << "\n\r\n" << QStringList{}
                                    << "Cannot paste: the clipboard holds no level cells";
    QTest::newRow("an X alone") << "X" << QStringList{}
                                << "Cannot paste: the clipboard holds no level cells";
    QTest::newRow("no code") << "**\na=b" << QStringList{}
                             << "Cannot paste: line 2 holds \"=\", which is no tile code";
    QTest::newRow("a tab") << "*\t*" << QStringList{}
                           << "Cannot paste: line 1 holds a tab, which is no tile code";
    QTest::newRow("beyond ASCII") << "**\n*\u00e9" << QStringList{}
                                  << "Cannot paste: line 2 holds U+00E9, which is no tile code";
    // The surrogate pair is reported as one code point, not as two halves.
    QTest::newRow("beyond the basic plane") << QString::fromUtf8("*\xf0\x9f\x90\xbb")
                                            << QStringList{}
                                            << "Cannot paste: line 1 holds U+1F43B, which is no "
                                               "tile code";
    // X may only close a row, so cells after it are refused.
    QTest::newRow("X inside a row")
        << "*X*" << QStringList{} << "Cannot paste: \"X\" ends a row, and line 1 goes on after it";
    // Both rows end in X, so their widths of 1 and 2 must agree and are refused.
    QTest::newRow("a space lost at the start of the first line")
        << "*X\n**X" << QStringList{}
        << "Cannot paste: the rows are not a rectangle: line 1 has 1 cell, line 2 has 2";
    // The X-ended first row fixes the width at 2, and the X-less second row, with 3 cells, is
    // wider, so it is refused.
    QTest::newRow("a row without X wider than the others")
        << "**X\n***\n" << QStringList{}
        << "Cannot paste: the rows are not a rectangle: line 1 has 2 cells, line 2 has 3";
    QTest::newRow("59 cells") << QString(59, u'*') << QStringList{}
                              << "Cannot paste: line 1 is more than 58 cells long, and a level "
                                 "has 58 columns";
    // 19 non-empty rows exceed the 18 a level has.
    QTest::newRow("19 rows") << QString(QStringLiteral("*\n")).repeated(19) << QStringList{}
                             << "Cannot paste: 19 rows, and a level has 18";
    // Empty lines before and after the rows are dropped however many there are.
    QTest::newRow("rows among many empty lines")
        << QString(3000, u'\n') + "* X\n@|X" + QString(3000, u'\n')
        << QStringList{"* ", "@|"} << "";
    QTest::newRow("lines counted past many empty lines")
        << QString(5000, u'\n') + "*\n*?" << QStringList{}
        << "Cannot paste: line 5002 holds \"?\", which is no tile code";
}

void TestLevelStamps::read_text()
{
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    QFETCH(QString, problem);
    const StampReading reading = read_stamp_text(text);
    QCOMPARE(reading.problem, problem);
    // A stamp is returned exactly when rows are expected.
    QCOMPARE(reading.stamp.has_value(), !rows.isEmpty());
    if (reading.stamp)
        QCOMPARE(rows_of(*reading.stamp), rows);
}

// A clipboard far larger than any stamp is refused without a piece of memory
// for each of its lines: the read takes next to nothing beyond the text.
void TestLevelStamps::huge_clipboard_is_refused_before_it_is_split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");
    QTest::newRow("a million line ends")
        << QString(1000000, u'\n') << "Cannot paste: the clipboard holds no level cells";
    // Each "-X\n" is a row, so a million of them is refused by its row count.
    QTest::newRow("a million rows") << QStringLiteral("-X\n").repeated(1000000)
                                    << "Cannot paste: 1000000 rows, and a level has 18";
    QTest::newRow("one line of a million cells")
        << QString(1000000, u'*')
        << "Cannot paste: line 1 is more than 58 cells long, and a level has 58 columns";
}

void TestLevelStamps::huge_clipboard_is_refused_before_it_is_split()
{
    QFETCH(QString, text);
    QFETCH(QString, problem);
    // The text was built before this reset, so `taken` counts only what read_stamp_text itself
    // holds through operator new, at its peak.
    reset_most_held();
    const std::size_t before = g_held;
    const StampReading reading = read_stamp_text(text);
    const std::size_t taken = g_most_held - before;
    QCOMPARE(reading.problem, problem);
    QVERIFY(!reading.stamp);
    // The peak growth must stay under 64 KiB whatever the text's length.
    QVERIFY2(taken < 64 * 1024, qPrintable(QStringLiteral("%1 bytes").arg(taken)));
}

QTEST_GUILESS_MAIN(TestLevelStamps)
#include "test_level_stamps.moc"
