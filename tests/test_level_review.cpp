// The live checks' findings with Qt Core alone: every problem the save checks
// object to, each with its cells, and the warnings that never stop a save.
// Levels and expected findings are written out by hand.
#include "level_model.h"
#include "level_review.h"
#include "level_text.h"
#include "placed_cells.h"

#include <QTest>

namespace {

// One expected finding: its text as finding_text gives it, and its cells in the order the finding
// holds them.
struct Expected {
    QString text;
    std::vector<CellPos> cells;
};

using Cells = std::vector<CellPos>;

// Column `col` from `first` to `last` row, top to bottom.
Cells column(int col, int first, int last)
{
    Cells cells;
    for (int row = first; row <= last; ++row)
        cells.push_back({col, row});
    return cells;
}

// Concatenates the lists in order and keeps duplicates, since expected cells are compared in
// order.
Cells joined(std::initializer_list<Cells> parts)
{
    Cells all;
    for (const Cells &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Puts the same piece on every given cell, in the given order.
QList<Placed> placed(const Cells &cells, CellType cell)
{
    QList<Placed> out;
    for (const CellPos &p : cells)
        out << Placed{p.col, p.row, cell};
    return out;
}

// A level that is sound in every way: a candy, the bear and the door.
const QList<Placed> SOUND{{0, 0, CANDY_RED}, {10, 10, DOOR}, {14, 10, BEAR}};

} // namespace

Q_DECLARE_METATYPE(QList<Placed>)
Q_DECLARE_METATYPE(QList<Expected>)

class TestLevelReview : public QObject {
    Q_OBJECT
private slots:
    void findings_data();
    void findings();
    void summary_data();
    void summary();
    void fixes_data();
    void fixes();
    void placing_the_piece_does_what_its_fix_says_data();
    void placing_the_piece_does_what_its_fix_says();
};

void TestLevelReview::findings_data()
{
    // problems counts the leading entries of expected that are problems; the rest are warnings.
    QTest::addColumn<QList<Placed>>("cells");
    QTest::addColumn<int>("problems");
    QTest::addColumn<QList<Expected>>("expected");
    const auto up = MOVING_BRICK_UP;
    const auto right = MOVING_BRICK_RIGHT;
    const auto left = MOVING_BRICK_LEFT;

    QTest::newRow("sound level") << SOUND << 0 << QList<Expected>{};
    QTest::newRow("the fresh level has no candy")
        << QList<Placed>{{10, 10, DOOR}, {14, 10, BEAR}} << 1
        << QList<Expected>{{"No candy: place a red, blue or yellow candy", {}}};
    // With nothing placed, the missing candy is the only problem. The missing bear and door are
    // warnings listed after it.
    QTest::newRow("empty grid: no candy, no bear, no door")
        << QList<Placed>{} << 1
        << QList<Expected>{{"No candy: place a red, blue or yellow candy", {}},
                           {"No bear: the game needs one", {}},
                           {"No door: the game needs one", {}}};
    QTest::newRow("candy bars and moving candies are no candy")
        << QList<Placed>{{10, 10, DOOR}, {14, 10, BEAR}, {1, 1, CANDYBAR}, {2, 2, MOVE_CANDY_UP}}
        << 1 << QList<Expected>{{"No candy: place a red, blue or yellow candy", {}}};

    // Every problem at once, not only the first: colours in palette order,
    // their cells column by column; platforms row by row, each stretch whole.
    QTest::newRow("every problem, in check order")
        << (QList<Placed>{{10, 10, DOOR}, {14, 10, BEAR}, {12, 4, PORTAL_ORANGE},
                          {9, 2, PORTAL_BLUE}, {3, 7, PORTAL_BLUE}, {3, 1, PORTAL_BLUE},
                          {20, 0, PORTAL_RED}, {21, 0, PORTAL_RED}}
            + row_of(3, 5, {up, up, up, up, up, up, up})
            + row_of(20, 1, {right, right, right, right, left, right, right, right}))
        << 5
        << QList<Expected>{
               {"3 blue portals, not 2: at 3, 1 \u00b7 3, 7 \u00b7 9, 2", {{3, 1}, {3, 7}, {9, 2}}},
               {"Unpaired portal: orange at 12, 4", {{12, 4}}},
               {"No candy: place a red, blue or yellow candy", {}},
               {"Moving platform over 6 blocks at 20, 1",
                {{20, 1}, {21, 1}, {22, 1}, {23, 1}, {24, 1}, {25, 1}, {26, 1}, {27, 1}}},
               {"Moving platform over 6 blocks at 3, 5",
                {{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}}}};
    // A portal is checked wherever it lies, here at column 40.
    QTest::newRow("lone portal beyond the width")
        << (SOUND + QList<Placed>{{40, 0, PORTAL_YELLOW}}) << 1
        << QList<Expected>{{"Unpaired portal: yellow at 40, 0", {{40, 0}}}};
    // Four of one colour is reported like three: the count, then every cell in column order.
    QTest::newRow("four green portals")
        << (SOUND + row_of(1, 3, {PORTAL_GREEN, PORTAL_GREEN, PORTAL_GREEN, PORTAL_GREEN})) << 1
        << QList<Expected>{{"4 green portals, not 2: at 1, 3 \u00b7 2, 3 \u00b7 3, 3 \u00b7 4, 3",
                            {{1, 3}, {2, 3}, {3, 3}, {4, 3}}}};
    // A pair need not be neighbours; two of a colour anywhere pass.
    QTest::newRow("pairs pass")
        << (SOUND + QList<Placed>{{1, 1, PORTAL_BLUE}, {2, 1, PORTAL_BLUE}, {5, 5, PORTAL_RED},
                                  {6, 6, PORTAL_RED}})
        << 0 << QList<Expected>{};
    // Up bricks add up to seven across this stretch though three right bricks split them, so all
    // ten cells are marked.
    QTest::newRow("4 up, 3 right, 3 up: the whole stretch")
        << (SOUND + row_of(0, 9, {up, up, up, up, right, right, right, up, up, up})) << 1
        << QList<Expected>{{"Moving platform over 6 blocks at 0, 9",
                            {{0, 9}, {1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}, {6, 9}, {7, 9},
                             {8, 9}, {9, 9}}}};
    QTest::newRow("6 up and 6 right in one stretch pass")
        << (SOUND + row_of(0, 1, {up, up, up, up, up, up, right, right, right, right, right, right}))
        << 0 << QList<Expected>{};
    // Grass and a plain brick split the row into three stretches. The middle one of two right
    // bricks passes, and the two long ones are separate problems, each marking only its own cells.
    QTest::newRow("two long stretches in one row, a short one between")
        << (SOUND + row_of(0, 2, {up, up, up, up, up, up, up, GRASS, right, right, BRICK, right,
                                  right, right, right, right, right, right}))
        << 2
        << QList<Expected>{
               {"Moving platform over 6 blocks at 0, 2",
                {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}},
               {"Moving platform over 6 blocks at 11, 2",
                {{11, 2}, {12, 2}, {13, 2}, {14, 2}, {15, 2}, {16, 2}, {17, 2}}}};
    // Only stretches along a row count, so seven up bricks down one column pass.
    QTest::newRow("seven stacked in a column pass")
        << (SOUND + placed(column(20, 0, 6), up)) << 0 << QList<Expected>{};

    // A loaded file may hold several; the game needs exactly one of each.
    QTest::newRow("two bears and three doors")
        << QList<Placed>{{0, 0, CANDY_BLUE}, {14, 10, BEAR}, {3, 4, BEAR}, {10, 10, DOOR},
                         {10, 2, DOOR}, {28, 17, DOOR}}
        << 0
        << QList<Expected>{{"2 bears, not 1: at 3, 4 \u00b7 14, 10", {{3, 4}, {14, 10}}},
                           {"3 doors, not 1: at 10, 2 \u00b7 10, 10 \u00b7 28, 17",
                            {{10, 2}, {10, 10}, {28, 17}}}};
    // The unpaired portal is the problem and comes first; the missing door is the warning after
    // it.
    QTest::newRow("a problem and a warning")
        << QList<Placed>{{0, 0, CANDY_YELLOW}, {14, 10, BEAR}, {7, 7, PORTAL_PURPLE}} << 1
        << QList<Expected>{{"Unpaired portal: purple at 7, 7", {{7, 7}}},
                           {"No door: the game needs one", {}}};

    // The placement counters: at the limit nothing more can be placed.
    const Cells fifty = joined({column(20, 0, 17), column(21, 0, 17), column(22, 0, 13)});
    // One short of the limit gives no finding at all.
    QTest::newRow("49 bunnies") << (SOUND + placed(Cells(fifty.begin(), fifty.end() - 1), BUNNY))
                                << 0 << QList<Expected>{};
    // Gold and smart bunnies share one count. At exactly 50 the finding is a warning that marks
    // all 50 cells.
    QTest::newRow("50 bunnies of every kind")
        << (SOUND + placed(Cells(fifty.begin(), fifty.begin() + 10), GOLD_BUNNY)
            + placed(Cells(fifty.begin() + 10, fifty.end()), SMART_BUNNY))
        << 0 << QList<Expected>{{"Bunnies at the limit: 50 of 50", fifty}};
    // The 51st bunny, of another kind again, sits at 23, 0, just past fifty's cells, and comes
    // last among the marked cells.
    QTest::newRow("51 bunnies from a file")
        << (SOUND + placed(fifty, SCARED_BUNNY) + QList<Placed>{{23, 0, FAST_BUNNY}}) << 0
        << QList<Expected>{{"Bunnies over the limit: 51 of 50", joined({fifty, {{23, 0}}})}};
    // Crates have a limit of 50 of their own, reached and reported the same way.
    QTest::newRow("50 crates") << (SOUND + placed(fifty, CRATE)) << 0
                               << QList<Expected>{{"Crates at the limit: 50 of 50", fifty}};
    // Moving candies and 4x multipliers count as moving pieces; stacked bricks
    // make no long platform.
    const Cells hundred = joined({column(15, 0, 17), column(16, 0, 17), column(17, 0, 17),
                                  column(18, 0, 17), column(19, 0, 17), column(20, 0, 9)});
    // hundred is columns 15 to 19 in full (5 × 18 = 90) plus rows 0 to 9 of column 20 (10). Down
    // bricks, left-moving candies and 4x multipliers share it as 18 + 18 + 64 = 100, which reaches
    // the moving-piece limit.
    QTest::newRow("100 moving pieces")
        << (SOUND + placed(Cells(hundred.begin(), hundred.begin() + 18), MOVING_BRICK_DOWN)
            + placed(Cells(hundred.begin() + 18, hundred.begin() + 36), MOVE_CANDY_LEFT)
            + placed(Cells(hundred.begin() + 36, hundred.end()), MULTIPLIER4X_UP))
        << 0 << QList<Expected>{{"Moving pieces at the limit: 100 of 100", hundred}};
}

void TestLevelReview::findings()
{
    QFETCH(QList<Placed>, cells);
    QFETCH(int, problems);
    QFETCH(QList<Expected>, expected);
    const Grid grid = grid_with(cells);
    // review_level returns every finding, not only the first one check_level would stop at.
    const LevelReview review = review_level(grid);

    QStringList texts;
    for (const LevelFinding &finding : review.findings)
        texts << finding_text(finding);
    QStringList expected_texts;
    for (const Expected &e : expected)
        expected_texts << e.text;
    // Texts are compared as whole lists first, so a mismatch shows every finding at once before
    // any cells are checked.
    QCOMPARE(texts, expected_texts);
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QVERIFY2(review.findings[std::size_t(i)].cells == expected[i].cells,
                 qPrintable(expected[i].text));
        // Problems are expected to come before warnings, so index i is a problem exactly when i <
        // problems.
        QCOMPARE(review.findings[std::size_t(i)].is_problem(), i < problems);
    }
    QCOMPARE(review.problems, problems);
    QCOMPARE(review.warnings, int(expected.size()) - problems);
    // The live checks never disagree with the check that refuses the save.
    const LevelCheck first = problems > 0 ? review.findings.front().check() : LevelCheck::Ok;
    QCOMPARE(first, check_level(grid));
}

// Each row of the list says how to mend what it finds.
void TestLevelReview::fixes_data()
{
    QTest::addColumn<QList<Placed>>("cells");
    QTest::addColumn<QStringList>("fixes");

    // The same fifty cells as in findings_data.
    const Cells fifty = joined({column(20, 0, 17), column(21, 0, 17), column(22, 0, 13)});
    QTest::newRow("the fresh level") << QList<Placed>{{10, 10, DOOR}, {14, 10, BEAR}}
                                     << QStringList{"Add a candy"};
    QTest::newRow("nothing at all")
        << QList<Placed>{}
        << QStringList{"Add a candy", "Place the bear (R) where it should start",
                       "Place the door (D)"};
    // Each wrong colour gets its own finding_fix text, ordered blue, red, green. Three blue needs
    // one taken away, a lone red needs its pair, and four green need two taken away: the count
    // above 2.
    QTest::newRow("portals: one, three, four")
        << (SOUND + QList<Placed>{{1, 1, PORTAL_RED}, {2, 2, PORTAL_BLUE}, {3, 2, PORTAL_BLUE},
                                  {4, 2, PORTAL_BLUE}, {5, 5, PORTAL_GREEN}, {6, 5, PORTAL_GREEN},
                                  {7, 5, PORTAL_GREEN}, {8, 5, PORTAL_GREEN}})
        << QStringList{"Take 1 away: each colour has 2 portals or none",
                       "Add its pair, or take it away",
                       "Take 2 away: each colour has 2 portals or none"};
    QTest::newRow("a long platform")
        << (SOUND + placed(Cells{{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}},
                           MOVING_BRICK_LEFT))
        << QStringList{"Break it up: at most 6 bricks of one direction in a row"};
    // The two bears stand in different columns, so one placing is promised to be enough. The two
    // doors share column 10, so the text asks for the door to be placed again.
    QTest::newRow("bears in columns of their own, doors sharing one")
        << QList<Placed>{{0, 0, CANDY_RED}, {14, 10, BEAR}, {3, 4, BEAR}, {10, 10, DOOR},
                         {10, 2, DOOR}}
        << QStringList{"Place the bear where it should start: the others go",
                       "Place the door where it should be, again until it alone is left"};
    // Three bunnies beyond the limit give "Remove 3", and that is the only finding_fix text
    // expected for this grid.
    QTest::newRow("at a limit and over one")
        << (SOUND + placed(fifty, CRATE) + placed(fifty, BUNNY)
            + QList<Placed>{{23, 0, BUNNY}, {23, 1, BUNNY}, {23, 2, BUNNY}})
        << QStringList{"Remove 3 to come within the limit"};
    // At the limit, the text says one must go before another can be placed.
    QTest::newRow("crates at the limit") << (SOUND + placed(fifty, CRATE))
                                         << QStringList{"Remove one to place another"};
}

void TestLevelReview::fixes()
{
    QFETCH(QList<Placed>, cells);
    QFETCH(QStringList, fixes);
    QStringList got;
    for (const LevelFinding &finding : review_level(grid_with(cells)).findings)
        got << finding_fix(finding);
    QCOMPARE(got, fixes);
}

// "The others go" is a promise: placing the piece once leaves it alone; where a
// column holds two, the fix says to place it again, and once more does it.
void TestLevelReview::placing_the_piece_does_what_its_fix_says_data()
{
    QTest::addColumn<QList<Placed>>("cells");
    QTest::addColumn<int>("placings");
    // Each bear in a column of its own: one placing removes the other two.
    QTest::newRow("three bears, three columns")
        << QList<Placed>{{14, 10, BEAR}, {3, 4, BEAR}, {20, 0, BEAR}} << 1;
    // Two bears share column 3, so finding_fix's text asks for a second placing.
    QTest::newRow("three bears, two in a column")
        << QList<Placed>{{14, 10, BEAR}, {3, 4, BEAR}, {3, 9, BEAR}} << 2;
}

void TestLevelReview::placing_the_piece_does_what_its_fix_says()
{
    QFETCH(QList<Placed>, cells);
    QFETCH(int, placings);
    // The grid is written out as level text and read back, giving a LevelModel that press can
    // change.
    LevelModel level = LevelModel::read(write_level_text(grid_with(cells), 3, 0, 100));
    // Returns the ExtraBears finding, or a default LevelFinding when there is none, whose cells
    // the test expects to be empty.
    const auto bears = [&level] {
        for (const LevelFinding &finding : review_level(level.grid()).findings)
            if (finding.kind == LevelFinding::ExtraBears)
                return finding;
        return LevelFinding{};
    };
    // once is true exactly when finding_fix's text promises that a single placing leaves one bear,
    // and it must match the row's count.
    const bool once = finding_fix(bears()).endsWith(QStringLiteral(": the others go"));
    QCOMPARE(once, placings == 1);
    // Placed where it should start, as many times as the fix says.
    for (int i = 0; i < placings; ++i) {
        QVERIFY(bears().kind == LevelFinding::ExtraBears);
        // The i-th placing goes one row higher each time: row 15, then row 14.
        level.press(25, 15 - i, BEAR);
    }
    QVERIFY2(bears().cells.empty(), "a bear too many is left");
    // After 1 placing the bear is at 25, 15 and after 2 at 25, 14, so 16 - placings names the last
    // cell pressed.
    QCOMPARE(level.at({25, 16 - placings}), BEAR);
}

void TestLevelReview::summary_data()
{
    QTest::addColumn<int>("problems");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<QString>("text");
    // The problem count comes first, with "No problems" for zero. ", N warning(s)" is added only
    // when there are warnings, singular for 1 and plural otherwise.
    QTest::newRow("nothing") << 0 << 0 << "No problems";
    QTest::newRow("one problem") << 1 << 0 << "1 problem";
    QTest::newRow("warnings only") << 0 << 1 << "No problems, 1 warning";
    QTest::newRow("both, plural and singular") << 2 << 1 << "2 problems, 1 warning";
    QTest::newRow("both singular") << 1 << 1 << "1 problem, 1 warning";
    QTest::newRow("both plural") << 12 << 3 << "12 problems, 3 warnings";
}

void TestLevelReview::summary()
{
    QFETCH(int, problems);
    QFETCH(int, warnings);
    QFETCH(QString, text);
    QCOMPARE(review_summary(problems, warnings), text);
}

QTEST_APPLESS_MAIN(TestLevelReview)
#include "test_level_review.moc"
