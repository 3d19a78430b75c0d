/*
 * Tests for the table that maps level-file characters to cell kinds and back, and for the kinds'
 * groupings and image names. One table is checked for each direction, over the whole range of
 * kinds and the 128 ASCII codes.
 */
#include "cell_types.h"
#include "test_support.h"

#include <QSet>

class TestCellTypes : public QObject {
    Q_OBJECT
private slots:
    void char_to_cell_data();
    void char_to_cell();
    void write_then_read_gives_back_the_kind();
    void codes_are_distinct();
    void palette_is_the_first_74_kinds();
    void membership_tests_are_disjoint_and_sized();
    void image_names_are_distinct();
};

void TestCellTypes::char_to_cell_data()
{
    QTest::addColumn<uint>("ch");
    QTest::addColumn<int>("expected");
    // Case matters: 'X' and 'x', and 'm' and 'M', name different kinds.
    QTest::newRow("X is BLANK") << uint('X') << int(BLANK);
    QTest::newRow("x is MULTIPLIER") << uint('x') << int(MULTIPLIER);
    QTest::newRow("space is EMPTY") << uint(' ') << int(EMPTY);
    QTest::newRow("m is MINE_UP") << uint('m') << int(MINE_UP);
    QTest::newRow("M is MINE_DOWN") << uint('M') << int(MINE_DOWN);
    QTest::newRow("bar is LADDER") << uint('|') << int(LADDER);
    QTest::newRow("0 is no code") << uint('0') << int(INVALID);
    QTest::newRow("= is no code") << uint('=') << int(INVALID);
    QTest::newRow("tab is no code") << uint('\t') << int(INVALID);
    QTest::newRow("LF is no code") << uint('\n') << int(INVALID);
    QTest::newRow("e acute is no code") << uint(0xE9) << int(INVALID);
    QTest::newRow("BOM is no code") << uint(0xFEFF) << int(INVALID);
    // Each character of this string is a printable character that must have no code.
    for (char c : QByteArray("!\"$&'+06789=?CJ\\_`jz"))
        QTest::newRow(qPrintable(QStringLiteral("%1 is no code").arg(QChar(c)))) << uint(c) << int(INVALID);
}

void TestCellTypes::char_to_cell()
{
    QFETCH(uint, ch);
    QFETCH(int, expected);
    // char32_t lets characters above Latin-1, such as the BOM, be looked up.
    QCOMPARE(int(::char_to_cell(char32_t(ch))), expected);
}

void TestCellTypes::write_then_read_gives_back_the_kind()
{
    for (int cell = 0; cell < CELL_TYPE_COUNT; ++cell) {
        const CellType back = ::char_to_cell(char32_t(cell_char(cell)));
        // Two kinds do not come back unchanged: ERASER's character reads as EMPTY, and INVALID
        // writes 'X', which reads as BLANK, as do kinds out of range.
        if (cell == ERASER)
            QCOMPARE(back, EMPTY);
        else if (cell == INVALID)
            QCOMPARE(back, BLANK);
        else
            QCOMPARE(int(back), cell);
    }
    QCOMPARE(cell_char(-1), 'X');
    QCOMPARE(cell_char(CELL_TYPE_COUNT), 'X');
}

void TestCellTypes::codes_are_distinct()
{
    QSet<char> written;
    for (int cell = 0; cell < CELL_TYPE_COUNT; ++cell)
        written.insert(cell_char(cell));
    // 75 distinct characters are written and 75 ASCII codes read back as a kind, so the two tables
    // cover sets of the same size.
    QCOMPARE(written.size(), 75);
    int readable = 0;
    for (uint c = 0; c < 128; ++c)
        readable += CHAR_TO_CELL[c] != INVALID;
    QCOMPARE(readable, 75);
}

void TestCellTypes::palette_is_the_first_74_kinds()
{
    int tools = 0;
    for (int cell = 0; cell < CELL_TYPE_COUNT; ++cell) {
        // With empty and invalid skipped, the kinds run 0, 1, 2 … with no gap up to PALETTE_SIZE,
        // and ERASER is the last.
        if (is_empty_or_invalid(cell))
            continue;
        QCOMPARE(cell, tools);
        ++tools;
    }
    QCOMPARE(tools, PALETTE_SIZE);
    QCOMPARE(int(ERASER), PALETTE_SIZE - 1);
}

void TestCellTypes::membership_tests_are_disjoint_and_sized()
{
    int bunnies = 0, crates = 0, moving = 0;
    for (int cell = 0; cell < CELL_TYPE_COUNT; ++cell) {
        // No kind may belong to more than one of the three groups.
        QVERIFY(is_bunny(cell) + is_crate(cell) + is_moving(cell) <= 1);
        bunnies += is_bunny(cell);
        crates += is_crate(cell);
        moving += is_moving(cell);
    }
    QCOMPARE(bunnies, 6);
    QCOMPARE(crates, 1);
    QCOMPARE(moving, 12);
    QVERIFY(!is_moving(MULTIPLIER));
    QVERIFY(!is_moving(MULTIPLIER2));
    QVERIFY(is_moving(MULTIPLIER4X_UP));
}

void TestCellTypes::image_names_are_distinct()
{
    QSet<QString> names;
    for (int cell = 0; cell < CELL_TYPE_COUNT; ++cell) {
        if (cell == INVALID) {
            QVERIFY(CELL_TO_IMAGE[cell] == nullptr);
            continue;
        }
        QVERIFY(CELL_TO_IMAGE[cell] != nullptr);
        names.insert(QString::fromLatin1(CELL_TO_IMAGE[cell]));
    }
    // 76 distinct image names: one for every kind except INVALID.
    QCOMPARE(names.size(), 76);
}

PWK_TEST_MAIN(TestCellTypes)
#include "test_cell_types.moc"
