// The cells a refused level is refused for, and the words for them; and the
// names and keys of the tools.
#include "level_review.h"
#include "palette.h"
#include "placed_cells.h"
#include "test_support.h"
#include "tool_names.h"

#include <QSet>

Q_DECLARE_METATYPE(std::vector<CellPos>)
Q_DECLARE_METATYPE(QList<Placed>)

namespace {

// Every row but the no-candy ones includes this candy at 0, 0, so the fault found is the one the
// row sets up.
const Placed CANDY{0, 0, CANDY_RED};

} // namespace

class TestLevelProblems : public QObject {
    Q_OBJECT
private slots:
    void problems_data();
    void problems();
    void tool_captions_data();
    void tool_captions();
    void every_palette_tool_has_a_distinct_name();
};

void TestLevelProblems::problems_data()
{
    QTest::addColumn<QList<Placed>>("cells");
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("summary");
    // marked lists the cells the problem points at, in the order they are expected to come.
    QTest::addColumn<std::vector<CellPos>>("marked");
    using V = std::vector<CellPos>;
    const auto up = MOVING_BRICK_UP;
    const auto right = MOVING_BRICK_RIGHT;

    QTest::newRow("ok") << QList<Placed>{CANDY} << int(LevelCheck::Ok) << QString() << V{};
    QTest::newRow("one orange portal")
        << QList<Placed>{CANDY, {12, 4, PORTAL_ORANGE}} << int(LevelCheck::Portals)
        << "Unpaired portal: orange at 12, 4" << V{{12, 4}};
    QTest::newRow("paired blue, lone green")
        << QList<Placed>{CANDY, {1, 1, PORTAL_BLUE}, {2, 1, PORTAL_BLUE}, {5, 17, PORTAL_GREEN}}
        << int(LevelCheck::Portals) << "Unpaired portal: green at 5, 17" << V{{5, 17}};
    // The purple portals are given out of order. The summary and the marked cells come sorted by
    // column, then by row.
    QTest::newRow("three purple, found column by column")
        << QList<Placed>{CANDY, {9, 2, PORTAL_PURPLE}, {3, 7, PORTAL_PURPLE}, {3, 1, PORTAL_PURPLE}}
        << int(LevelCheck::Portals) << "3 purple portals, not 2: at 3, 1 \u00b7 3, 7 \u00b7 9, 2"
        << V{{3, 1}, {3, 7}, {9, 2}};
    // Yellow is placed first, yet blue is reported first. Each wrong colour gets its own summary
    // part, joined by "; ", and the portal at column 40 is found too.
    QTest::newRow("two colours wrong, beyond column 28 too")
        << QList<Placed>{CANDY, {40, 0, PORTAL_YELLOW}, {6, 6, PORTAL_BLUE}}
        << int(LevelCheck::Portals)
        << "Unpaired portal: blue at 6, 6; Unpaired portal: yellow at 40, 0"
        << V{{6, 6}, {40, 0}};
    // A lone portal and no candy: the portal check comes first.
    QTest::newRow("portal before candy")
        << QList<Placed>{{7, 7, PORTAL_RED}} << int(LevelCheck::Portals)
        << "Unpaired portal: red at 7, 7" << V{{7, 7}};
    QTest::newRow("no candy")
        << QList<Placed>{{7, 7, CANDYBAR}, {8, 7, MOVE_CANDY_UP}} << int(LevelCheck::Candy)
        << "No candy: place a red, blue or yellow candy" << V{};
    // Seven up bricks in a row is one more than six. The summary names the stretch's first cell,
    // and every cell of the stretch is marked.
    QTest::newRow("seven up in a row")
        << (row_of(3, 5, {up, up, up, up, up, up, up}) << CANDY) << int(LevelCheck::MovingPlatforms)
        << "Moving platform over 6 blocks at 3, 5"
        << V{{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}};
    // The up bricks add up to seven across this one stretch, though three right bricks split them.
    // So all ten cells are refused, not just the up ones.
    QTest::newRow("4 up, 3 right, 3 up: the whole stretch")
        << (row_of(0, 9, {up, up, up, up, right, right, right, up, up, up}) << CANDY)
        << int(LevelCheck::MovingPlatforms) << "Moving platform over 6 blocks at 0, 9"
        << V{{0, 9}, {1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}, {6, 9}, {7, 9}, {8, 9}, {9, 9}};
    // Grass and a plain brick end a stretch, so the two right bricks between them pass. Only the
    // two seven-long stretches are marked; the summary names the first and counts the rest.
    QTest::newRow("two long ones, a short one between")
        << (row_of(0, 1, {up, up, up, up, up, up, up, GRASS, right, right, BRICK, right, right,
                          right, right, right, right, right})
            << CANDY)
        << int(LevelCheck::MovingPlatforms) << "Moving platform over 6 blocks at 0, 1 (and 1 more)"
        << V{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1},
             {11, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 1}, {16, 1}, {17, 1}};
    // Six of each direction in one twelve-cell stretch stays within the limit.
    QTest::newRow("six and six pass")
        << (row_of(0, 1, {up, up, up, up, up, up, right, right, right, right, right, right}) << CANDY)
        << int(LevelCheck::Ok) << QString() << V{};
}

void TestLevelProblems::problems()
{
    QFETCH(QList<Placed>, cells);
    QFETCH(int, check);
    QFETCH(QString, summary);
    QFETCH(std::vector<CellPos>, marked);
    const Grid grid = grid_with(cells);
    const LevelProblem problem = find_level_problem(grid);
    QCOMPARE(int(problem.check), check);
    // It never disagrees with the check that refuses the save.
    QCOMPARE(problem.check, check_level(grid));
    QCOMPARE(problem.summary, summary);
    QVERIFY(problem.cells == marked);
}

void TestLevelProblems::tool_captions_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("caption");
    // A caption is the tool's name, an em dash and its key. Every tool in a cycle shows the key
    // that cycles it.
    QTest::newRow("single key") << int(DOOR) << "Door \u2014 d";
    QTest::newRow("bear") << int(BEAR) << "Bear \u2014 r";
    QTest::newRow("first of a cycle") << int(CRUMBLE_BRICK) << "Crumble brick \u2014 b";
    QTest::newRow("inside a cycle") << int(BRICK) << "Brick \u2014 b";
    QTest::newRow("eraser") << int(ERASER) << "Eraser \u2014 e";
    QTest::newRow("bearserk") << int(BEARSERK) << "Bearserk potion \u2014 h";
    QTest::newRow("4x multiplier") << int(MULTIPLIER4X_DOWN) << "4x multiplier down \u2014 x";
    // A tool with no key of its own is captioned with the Space/Tab cycle instead.
    QTest::newRow("no key") << int(CRUMBLE_GRASS) << "Crumble grass \u2014 Space/Tab cycle";
}

void TestLevelProblems::tool_captions()
{
    QFETCH(int, tool);
    QFETCH(QString, caption);
    QCOMPARE(tool_caption(CellType(tool)), caption);
}

void TestLevelProblems::every_palette_tool_has_a_distinct_name()
{
    QSet<QString> names;
    // Every palette tool from 0 to PALETTE_SIZE - 1 must have a non-empty name that no other tool
    // shares.
    for (int tool = 0; tool < PALETTE_SIZE; ++tool) {
        const QString name = tool_name(CellType(tool));
        QVERIFY2(!name.isEmpty() && !names.contains(name), qPrintable(name));
        names.insert(name);
        // The key named is one whose release really reaches the tool.
        const QString key = tool_key(CellType(tool));
        if (tool == CRUMBLE_GRASS) {
            QVERIFY(key.isEmpty());
            continue;
        }
        // Starts from a tool other than the target (BEAR, or DOOR when the target is BEAR) and
        // presses the named key up to ten times. A key that does not reach the tool within ten
        // presses fails the test.
        CellType reached = CellType(tool == BEAR ? DOOR : BEAR);
        bool found = false;
        for (int presses = 0; presses < 10 && !found; ++presses) {
            reached = next_tool_for_key(reached, 0, key);
            found = reached == tool;
        }
        QVERIFY2(found, qPrintable(name));
    }
    // EMPTY and BLANK have no name.
    QCOMPARE(tool_name(EMPTY), QString());
    QCOMPARE(tool_name(BLANK), QString());
}

QTEST_APPLESS_MAIN(TestLevelProblems)
#include "test_level_problems.moc"
