// Level diffs with Qt Core alone: pairs of level files as Open reads them,
// and the lines and JSON written out by hand.
#include "level_diff.h"
#include "level_files.h"
#include "opened_level.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// The base level every row builds on, as (column, row, code) triples: the bear 'P' at 14,10, the
// door 'D' at 10,10 and a 'G' at 3,2. The expected lines below name cells in the same column,row
// order.
const QList<Coded> SOUND{{14, 10, 'P'}, {10, 10, 'D'}, {3, 2, 'G'}};

// Decodes the bytes as UTF-8 and reads them the way Open does, so each case compares what the
// editor would show after opening, not the raw text.
LevelData opened(const QByteArray &file)
{
    return read_level_as_opened(QString::fromUtf8(file));
}

} // namespace

// One data-driven test of the text lines for pairs of files, and one fixed case for the JSON form
// of the same kind of diff.
class TestLevelDiff : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void json();
};

// Each row gives two files and the lines expected for them. An empty list means the levels count
// as the same.
void TestLevelDiff::lines_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QStringList>("expected");

    // The base file is 29 columns wide, which the width rows treat as the narrow end. A width of
    // 58 is the widest the model stores.
    const QByteArray sound = level_file(29, SOUND);
    QTest::newRow("the same level") << sound << sound << QStringList{};
    // sound is const and replace() changes its object in place, so a copy takes the CR LF ends.
    // Reading must treat both line ends alike, or every row would differ.
    QTest::newRow("CR LF line ends")
        << sound << QByteArray(sound).replace('\n', "\r\n")
        << QStringList{};
    // A line reads "col,row: old → new". Here a '*' at column 7, row 3 reads as Brick.
    QTest::newRow("one cell") << sound << level_file(29, SOUND + QList<Coded>{{7, 3, '*'}})
                              << QStringList{"7,3: Empty \u2192 Brick"};
    // The expected order follows the rows: row 10 (the bear's old and new cells, by column) comes
    // before row 17, where the 'r' replaced the crate.
    QTest::newRow("the bear moved, a crate replaced by a portal")
        << level_file(29, SOUND + QList<Coded>{{0, 17, '@'}})
        << level_file(29, {{15, 10, 'P'}, {10, 10, 'D'}, {3, 2, 'G'}, {0, 17, 'r'}})
        << QStringList{"14,10: Bear \u2192 Empty", "15,10: Empty \u2192 Bear",
                       "0,17: Crate \u2192 Orange portal"};
    // The cells that only came inside the level are the width's line.
    QTest::newRow("wider, a brick in the new columns")
        << sound << level_file(40, SOUND + QList<Coded>{{35, 3, '*'}})
        << QStringList{"35,3: Outside \u2192 Brick", "width: 29 \u2192 40"};
    // The reverse of the widening row: the brick at 35,3 is lost to the narrower width, and both
    // the cell and the width change are listed.
    QTest::newRow("narrower, a brick left outside")
        << level_file(40, SOUND + QList<Coded>{{35, 3, '*'}}) << sound
        << QStringList{"35,3: Brick \u2192 Outside", "width: 40 \u2192 29"};
    // With nothing placed in the new columns 29 to 57, the width line is the only difference.
    QTest::newRow("the full width") << sound << level_file(58, SOUND)
                                    << QStringList{"width: 29 \u2192 58"};
    // The fourth argument to level_file carries the settings lines. Timer values are seconds shown
    // as m:ss, so 150 reads 2:30 against the default 180 (3:00). Timer lines come before bonus
    // lines.
    QTest::newRow("timer and bonus")
        << sound
        << level_file(29, SOUND, "\n", "bonusTimer=150\nsurvivalBonus=250\n")
        << QStringList{"timer: 3:00 \u2192 2:30", "bonus: 100 \u2192 250"};
    // -30 seconds is written with the sign in front of the minutes, as -0:30. A survivalBonus of
    // 100 matches the default, so no bonus line appears.
    QTest::newRow("a negative timer")
        << sound << level_file(29, SOUND, "\n", "bonusTimer=-30\nsurvivalBonus=100\n")
        << QStringList{"timer: 3:00 \u2192 -0:30"};
    // A file that ends early leaves its last row unfilled: outside the level,
    // though within its width.
    QStringList unfilled;
    // Builds the 29 expected lines for columns 0 to 28 of row 17.
    for (int col = 0; col < 29; ++col)
        unfilled << QStringLiteral("%1,17: Empty \u2192 Outside").arg(col);
    // 17 × 31 = 527 bytes keeps rows 0 to 16 whole and drops all of row 17.
    QTest::newRow("a row short")
        << sound << sound.left(17 * 31) << unfilled; // 29 codes, "X" and LF a row
    // As Open reads them: a "width=" line cuts the brick off, so the levels are one.
    QTest::newRow("a width line hides the difference")
        << sound
        << level_file(40, SOUND + QList<Coded>{{35, 3, '*'}}, "\n",
                      "bonusTimer=180\nsurvivalBonus=100\nwidth=29\n")
        << QStringList{};
}

// Runs every row of lines_data. Both files go through the Open path before they are diffed.
void TestLevelDiff::lines()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(QStringList, expected);
    const LevelDiff diff = diff_levels(opened(a), opened(b));
    QCOMPARE(diff_lines(diff), expected);
    // same() must agree with the line list: any listed difference, a setting as much as a cell,
    // makes the levels differ.
    QCOMPARE(diff.same(), expected.isEmpty());
}

// One diff holding two cell changes, a width change and a timer change, checked in its JSON form
// rather than as text lines.
void TestLevelDiff::json()
{
    const LevelDiff diff =
        diff_levels(opened(level_file(29, SOUND)),
                    opened(level_file(40, SOUND + QList<Coded>{{35, 3, '*'}, {0, 0, 'U'}}, "\n",
                                      "bonusTimer=-30\nsurvivalBonus=100\n")));
    // Value-initialised so its error field is set before fromJson fills it, then checked below.
    QJsonParseError error{};
    // The object goes through toJson and back through fromJson, so the comparison is made on JSON
    // as it would be written out and read again.
    const QJsonObject got = QJsonDocument::fromJson(
                                QJsonDocument(diff_json(QStringLiteral("a.txt"),
                                                        QStringLiteral("b.txt"), diff))
                                    .toJson(),
                                &error)
                                .object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Unlike the text lines, the JSON timer is plain seconds (180, -30). Cells follow row order:
    // 0,0 before 35,3. The bonus is 100 on both sides, so it has no entry.
    const QJsonObject want = QJsonDocument::fromJson(R"({
        "a": "a.txt", "b": "b.txt", "same": false,
        "cells": [{"cell": [0, 0], "old": "Empty", "new": "Blue candy"},
                  {"cell": [35, 3], "old": "Outside", "new": "Brick"}],
        "settings": [{"setting": "width", "old": 29, "new": 40},
                     {"setting": "timer", "old": 180, "new": -30}]})")
                                 .object();
    // Comparing the keys first makes an extra or missing key fail outright. The loop then reports
    // a wrong value under the key it belongs to.
    QCOMPARE(got.keys(), want.keys());
    for (const QString &key : want.keys())
        QCOMPARE(got.value(key), want.value(key));
}

// Runs with QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestLevelDiff)
#include "test_level_diff.moc"
