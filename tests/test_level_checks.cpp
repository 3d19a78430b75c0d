/*
 * These tests check the level validator against grids painted from short text entries, and the
 * message for each result. paint turns each "row,col:codes" entry into cells laid along a row, or
 * down a column, starting from a grid of EMPTY cells. checks then compares check_level with the
 * expected result and checks that verify_portals agrees about the portals. The rows also fix which
 * failure is reported first: portals before candy, and candy before moving platforms. A separate
 * test puts cells past the level width to show that the checks read all 58 columns.
 */
#include "level_checks.h"
#include "level_text.h"
#include "test_support.h"

// This lets LevelCheck serve as a data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(LevelCheck)

namespace {

// A level kept by the editor's rules at width 58, all EMPTY, then painted from
// "row,col:codes" entries: each entry writes its codes rightwards from (col, row).
// Entries starting with "col" paint downwards instead: "col,row:codes".
Grid paint(const QStringList &entries)
{
    Grid g = filled_grid(EMPTY);
    for (const QString &entry : entries) {
        // With the "col " prefix, a is the column and b the first row, and the codes run down.
        // Otherwise a is the row and b the first column. For example, "5,10:>>" paints row 5 at
        // columns 10 and 11, and "col 20,2:^^^" paints column 20 at rows 2 to 4.
        const bool down = entry.startsWith(QStringLiteral("col "));
        const QString placement = down ? entry.mid(4) : entry;
        const qsizetype colon = placement.indexOf(u':');
        const QStringList at = placement.left(colon).split(u',');
        const int a = at[0].toInt();
        const int b = at[1].toInt();
        const QString codes = placement.mid(colon + 1);
        for (qsizetype k = 0; k < codes.size(); ++k) {
            const int col = down ? a : b + int(k);
            const int row = down ? b + int(k) : a;
            // The grid is indexed column first.
            g[col][row] = char_to_cell(codes[k]);
        }
    }
    return g;
}

} // namespace

class TestLevelChecks : public QObject {
    Q_OBJECT
private slots:
    void checks_data();
    void checks();
    void checks_scan_beyond_the_width();
    void messages();
};

void TestLevelChecks::checks_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<LevelCheck>("expected");

    // Codes: G red candy, U blue candy, W yellow candy, B candy bar, q/p/o/l moving
    // candies, L blue portal, e red portal, Q green portal, ^ v < > moving bricks.
    const QString candy = QStringLiteral("0,0:G");
    QTest::newRow("candy, no portals") << QStringList{candy} << LevelCheck::Ok;
    QTest::newRow("blue and yellow candy count")
        << QStringList{QStringLiteral("3,3:UW")} << LevelCheck::Ok;
    QTest::newRow("no bear and no door still passes") << QStringList{candy} << LevelCheck::Ok;
    QTest::newRow("two blue, two red portals")
        << QStringList{candy, QStringLiteral("5,0:L"), QStringLiteral("9,57:L"),
                       QStringLiteral("2,2:ee")} << LevelCheck::Ok;
    QTest::newRow("one green portal") << QStringList{candy, QStringLiteral("4,4:Q")}
                                      << LevelCheck::Portals;
    // Each colour needs exactly 0 or 2 portals, so three or four of one colour fail.
    QTest::newRow("three portals of one colour")
        << QStringList{candy, QStringLiteral("4,4:LLL")} << LevelCheck::Portals;
    QTest::newRow("four portals of one colour")
        << QStringList{candy, QStringLiteral("4,4:ww"), QStringLiteral("6,4:ww")}
        << LevelCheck::Portals;
    QTest::newRow("five pairs and one lone yellow fail")
        << QStringList{candy, QStringLiteral("1,0:LLrrAAeeQQw")} << LevelCheck::Portals;
    // A portal failure is reported even when candy is also missing.
    QTest::newRow("one portal and no candy shows only the portal message")
        << QStringList{QStringLiteral("1,1:A")} << LevelCheck::Portals;
    QTest::newRow("empty level has no candy") << QStringList{} << LevelCheck::Candy;
    QTest::newRow("candy bars and moving candies are no candy")
        << QStringList{QStringLiteral("1,1:Bqpol")} << LevelCheck::Candy;
    // Six moving bricks in a row pass and seven fail, the limit given in the platform message.
    QTest::newRow("6 moving bricks right pass")
        << QStringList{candy, QStringLiteral("5,10:>>>>>>")} << LevelCheck::Ok;
    QTest::newRow("7 moving bricks right fail")
        << QStringList{candy, QStringLiteral("5,10:>>>>>>>")} << LevelCheck::MovingPlatforms;
    // A non-moving cell or an empty cell ends a stretch, so two runs of six pass.
    QTest::newRow("6, another cell, 6 more pass")
        << QStringList{candy, QStringLiteral("5,10:>>>>>>*>>>>>>")} << LevelCheck::Ok;
    QTest::newRow("an empty cell breaks the stretch too")
        << QStringList{candy, QStringLiteral("5,10:vvvvvv vvvvvv")} << LevelCheck::Ok;
    QTest::newRow("6 up then 6 right pass")
        << QStringList{candy, QStringLiteral("5,10:^^^^^^>>>>>>")} << LevelCheck::Ok;
    // As these rows show, a change of direction alone does not end a stretch: the 4 and 3 ups of
    // one stretch make seven and fail, while six of each direction pass.
    QTest::newRow("4 up, 3 right, 3 up fail")
        << QStringList{candy, QStringLiteral("5,10:^^^^>>>^^^")} << LevelCheck::MovingPlatforms;
    QTest::newRow("all four directions mixed, 6 each, pass")
        << QStringList{candy, QStringLiteral("7,0:^v<>^v<>^v<>^v<>^v<>^v<>")} << LevelCheck::Ok;
    // Row 17, columns 51 to 57: a stretch ending at the last column still counts.
    QTest::newRow("7 left at the row's right edge fail")
        << QStringList{candy, QStringLiteral("17,51:<<<<<<<")} << LevelCheck::MovingPlatforms;
    // Four at the end of row 3 and three at the start of row 4 would make seven if the rows were
    // joined.
    QTest::newRow("a stretch does not run on into the next row")
        << QStringList{candy, QStringLiteral("3,54:<<<<"), QStringLiteral("4,0:<<<")}
        << LevelCheck::Ok;
    // Bricks stacked in one column do not form a stretch.
    QTest::newRow("7 up stacked in one column pass")
        << QStringList{candy, QStringLiteral("col 20,2:^^^^^^^")} << LevelCheck::Ok;
    QTest::newRow("moving candies and multipliers are no platform")
        << QStringList{candy, QStringLiteral("5,0:qqqqqqqVVVVVVVFFFFFFF")} << LevelCheck::Ok;
    QTest::newRow("portal failure wins over the platform failure")
        << QStringList{candy, QStringLiteral("1,1:r"), QStringLiteral("5,10:>>>>>>>")}
        << LevelCheck::Portals;
    QTest::newRow("candy failure wins over the platform failure")
        << QStringList{QStringLiteral("5,10:>>>>>>>")} << LevelCheck::Candy;
}

void TestLevelChecks::checks()
{
    QFETCH(QStringList, cells);
    QFETCH(LevelCheck, expected);
    const Grid g = paint(cells);
    QCOMPARE(check_level(g), expected);
    // verify_portals fails only in the rows whose expected result is a portal failure.
    QCOMPARE(verify_portals(g), expected != LevelCheck::Portals);
}

void TestLevelChecks::checks_scan_beyond_the_width()
{
    // Cells beyond the level width are BLANK in a kept level, but a level read from
    // text may hold anything there; the checks look at all 58 columns regardless.
    Grid g = filled_grid(BLANK);
    // Columns below MIN_WIDTH become EMPTY, and the rest stay BLANK.
    for (int col = 0; col < MIN_WIDTH; ++col)
        g[col].fill(EMPTY);
    QCOMPARE(check_level(g), LevelCheck::Candy);
    // A yellow candy at column 57 counts even though it lies past the width.
    g[57][17] = CANDY_YELLOW;
    QCOMPARE(check_level(g), LevelCheck::Ok);
    // A lone orange portal at column 40 fails the portal check.
    g[40][3] = PORTAL_ORANGE;
    QCOMPARE(check_level(g), LevelCheck::Portals);
}

void TestLevelChecks::messages()
{
    QCOMPARE(level_check_message(LevelCheck::Portals),
             QStringLiteral("Must have 0 or 2 portals of each color."));
    QCOMPARE(level_check_message(LevelCheck::Candy),
             QStringLiteral("Level must have at least one candy."));
    QCOMPARE(level_check_message(LevelCheck::MovingPlatforms),
             QStringLiteral("Moving platforms can be no more than 6 blocks."));
    // Ok has no message.
    QVERIFY(level_check_message(LevelCheck::Ok).isEmpty());
}

PWK_TEST_MAIN(TestLevelChecks)
#include "test_level_checks.moc"
