// Play from Here with Qt Core alone: the text the device gets for a level and
// a chosen cell, the cells that cannot start a level, and what the status bar
// says about it.
#include "play_start.h"

#include "level_files.h"

#include <QTest>

// Registering these types lets QTest data columns and QFETCH carry them; addColumn and QFETCH fail
// to compile for a type with no metatype.
Q_DECLARE_METATYPE(CellPos)
Q_DECLARE_METATYPE(PlayStartFault)
Q_DECLARE_METATYPE(std::optional<CellPos>)

namespace {

// The fresh level's door and bear.
const Coded DOOR_10_10{10, 10, 'D'};
// The first number is the column and the second the row, the same order as CellPos: the start {20,
// 3} comes back as {20, 3, 'P'}.
const Coded BEAR_14_10{14, 10, 'P'};

// `text` with row `row` written as `line`.
QByteArray with_row(const QByteArray &text, int row, const QByteArray &line)
{
    // Splitting on '\n' and joining again keeps a trailing newline, because split leaves an empty
    // last element that join puts back. `row` must name an existing line of `text`.
    QByteArrayList lines = text.split('\n');
    lines[row] = line;
    return lines.join('\n');
}

} // namespace

// Each *_data slot fills a table, and QTest runs the slot of the same name once per row.
class TestPlayStart : public QObject {
    Q_OBJECT
private slots:
    void served_text_data();
    void served_text();
    void cells_that_cannot_start_data();
    void cells_that_cannot_start();
    void status_words_data();
    void status_words();
    void receipt_words_data();
    void receipt_words();
};

// Each row gives a level, a start cell and the exact text play_from must return. The bear ('P')
// leaves its old cell, which becomes blank, and lands on the start cell, replacing whatever stood
// there. The door is never touched.
void TestPlayStart::served_text_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<CellPos>("start");
    QTest::addColumn<QByteArray>("served");

    QTest::newRow("bear elsewhere") << level_file(29, {DOOR_10_10, BEAR_14_10}) << CellPos{20, 3}
                                    << level_file(29, {DOOR_10_10, {20, 3, 'P'}});
    // With no bear in the level, play_from places one without removing anything.
    QTest::newRow("no bear") << level_file(29, {DOOR_10_10}) << CellPos{0, 0}
                             << level_file(29, {DOOR_10_10, {0, 0, 'P'}});
    // Only the chosen brick gives way to the bear; the bricks either side stay as they were.
    QTest::newRow("the cell holds a brick")
        << level_file(29, {DOOR_10_10, BEAR_14_10, {0, 5, '*'}, {1, 5, '*'}, {2, 5, '*'},
                           {3, 5, '*'}, {4, 5, '*'}})
        << CellPos{2, 5}
        << level_file(29, {DOOR_10_10, {0, 5, '*'}, {1, 5, '*'}, {2, 5, 'P'}, {3, 5, '*'},
                           {4, 5, '*'}});
    // A width of 40 runs from column 0 to 39, so 39 is the last cell in range.
    QTest::newRow("the wall at the width's last column")
        << level_file(40, {DOOR_10_10, BEAR_14_10, {39, 3, '#'}, {39, 4, '#'}, {39, 5, '#'}})
        << CellPos{39, 4}
        << level_file(40, {DOOR_10_10, {39, 3, '#'}, {39, 4, 'P'}, {39, 5, '#'}});
    // Column 57 is the last in range at width 58, while column 58 is refused further down.
    QTest::newRow("the last column of a level 58 wide")
        << level_file(58, {DOOR_10_10, BEAR_14_10}) << CellPos{57, 0}
        << level_file(58, {DOOR_10_10, {57, 0, 'P'}});
    // All three 'P's go, not just the first, and a single bear is placed at 5, 7.
    QTest::newRow("every bear of a level from a file goes")
        << level_file(29, {DOOR_10_10, BEAR_14_10, {0, 2, 'P'}, {28, 2, 'P'}}) << CellPos{5, 7}
        << level_file(29, {DOOR_10_10, {5, 7, 'P'}});
    // Starting on the bear's own cell leaves the text byte for byte as it was.
    QTest::newRow("the bear's own cell") << level_file(29, {DOOR_10_10, BEAR_14_10})
                                         << CellPos{14, 10}
                                         << level_file(29, {DOOR_10_10, BEAR_14_10});
}

void TestPlayStart::served_text()
{
    QFETCH(QByteArray, document);
    QFETCH(CellPos, start);
    QFETCH(QByteArray, served);
    const PlayStartText moved = play_from(document, start);
    QCOMPARE(moved.text, served);
    QCOMPARE(moved.fault, PlayStartFault::None);
    // play_start_fault judges the cell on its own, and it must agree with the fault that play_from
    // reports.
    QCOMPARE(play_start_fault(document, start), PlayStartFault::None);
}

// Every cell outside a row, off the grid or past the text is reported as BeyondWidth; the door and
// a doorless level have faults of their own.
void TestPlayStart::cells_that_cannot_start_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<CellPos>("start");
    QTest::addColumn<PlayStartFault>("fault");

    // Width 29 gives columns 0 to 28, so column 29 is the first one beyond.
    const QByteArray fresh = level_file(29, {DOOR_10_10, BEAR_14_10});
    QTest::newRow("first column beyond the width") << fresh << CellPos{29, 4}
                                                   << PlayStartFault::BeyondWidth;
    // Column 57 lies inside the grid but outside a level 29 wide.
    QTest::newRow("last column of the grid, width 29") << fresh << CellPos{57, 17}
                                                       << PlayStartFault::BeyondWidth;
    QTest::newRow("right of a level 58 wide") << level_file(58, {DOOR_10_10, BEAR_14_10})
                                              << CellPos{58, 0} << PlayStartFault::BeyondWidth;
    // A negative column, a negative row and row 18 all get BeyondWidth too, since no separate
    // fault exists for leaving the grid.
    QTest::newRow("left of the grid") << fresh << CellPos{-1, 3} << PlayStartFault::BeyondWidth;
    QTest::newRow("above the grid") << fresh << CellPos{3, -1} << PlayStartFault::BeyondWidth;
    QTest::newRow("below the grid") << fresh << CellPos{3, 18} << PlayStartFault::BeyondWidth;
    // A level from a file that left a cell unfilled: its row ends there.
    QTest::newRow("past a row cut short") << with_row(fresh, 4, "     X") << CellPos{7, 4}
                                          << PlayStartFault::BeyondWidth;
    // The text has only row 0, so row 1 does not exist, even though column 3 would fit.
    QTest::newRow("a text of fewer rows")
        << QByteArray("          D   P              X\n") << CellPos{3, 1}
        << PlayStartFault::BeyondWidth;
    QTest::newRow("the door's cell") << fresh << CellPos{10, 10} << PlayStartFault::DoorCell;
    QTest::newRow("no door") << level_file(29, {BEAR_14_10}) << CellPos{5, 5}
                             << PlayStartFault::NoDoor;
    // When both faults hold, BeyondWidth is reported rather than NoDoor, so the width is checked
    // first.
    QTest::newRow("no door, and beyond the width") << level_file(29, {BEAR_14_10})
                                                   << CellPos{30, 5} << PlayStartFault::BeyondWidth;
    // The trailer lines are no row: a "D" there is no door.
    QTest::newRow("a D in the trailer only")
        << level_file(29, {BEAR_14_10}, "\n", "bonusTimer=180\nsurvivalBonus=100\nDoor=1\n")
        << CellPos{5, 5} << PlayStartFault::NoDoor;
}

// For a refused cell, play_from hands back the document unchanged together with the same fault.
void TestPlayStart::cells_that_cannot_start()
{
    QFETCH(QByteArray, document);
    QFETCH(CellPos, start);
    QFETCH(PlayStartFault, fault);
    QCOMPARE(play_start_fault(document, start), fault);
    // The device then gets the level as it is.
    const PlayStartText moved = play_from(document, start);
    QCOMPARE(moved.fault, fault);
    QCOMPARE(moved.text, document);
}

// The status line always names what the device will play from, while the refusal names the chosen
// cell and gives the reason. For None the refusal is empty.
void TestPlayStart::status_words_data()
{
    QTest::addColumn<CellPos>("start");
    QTest::addColumn<PlayStartFault>("fault");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("refusal");

    // Column, then row, as the status bar names the cell under the pointer.
    QTest::newRow("fits") << CellPos{12, 7} << PlayStartFault::None << "Device plays from 12, 7"
                          << "";
    QTest::newRow("beyond the width")
        << CellPos{40, 7} << PlayStartFault::BeyondWidth
        << "Device plays from the bear: 40, 7 is beyond the width"
        << "Cannot play from 40, 7: beyond the width";
    QTest::newRow("the door's cell") << CellPos{10, 10} << PlayStartFault::DoorCell
                                     << "Device plays from the bear: the door is at 10, 10"
                                     << "Cannot play from 10, 10: the door is there";
    // The status drops the cell for NoDoor, but the refusal still names it, here 0, 17.
    QTest::newRow("no door") << CellPos{0, 17} << PlayStartFault::NoDoor
                             << "Device plays from the bear: the level has no door"
                             << "Cannot play from 0, 17: no door";
}

// The fault comes from the row, not from a level, so these texts depend only on the cell and the
// fault.
void TestPlayStart::status_words()
{
    QFETCH(CellPos, start);
    QFETCH(PlayStartFault, fault);
    QFETCH(QString, status);
    QFETCH(QString, refusal);
    QCOMPARE(play_start_status(start, fault), status);
    QCOMPARE(play_start_refusal(start, fault), refusal);
}

// `fetched` is the start that was in force when the device fetched, and `now` is the current one.
// The words follow `fetched`: with a cell, they name it, as 3, 2 shows even after the start ended.
// With none, they say "the bear" only when a start now exists, and otherwise they are empty.
void TestPlayStart::receipt_words_data()
{
    QTest::addColumn<std::optional<CellPos>>("fetched");
    QTest::addColumn<std::optional<CellPos>>("now");
    QTest::addColumn<QString>("words");

    const std::optional<CellPos> none;
    QTest::newRow("never chosen") << none << none << "";
    QTest::newRow("fetched with the start in force") << std::optional(CellPos{12, 7})
                                                     << std::optional(CellPos{12, 7})
                                                     << " \u00b7 plays from 12, 7";
    QTest::newRow("fetched before it was chosen") << none << std::optional(CellPos{12, 7})
                                                  << " \u00b7 plays from the bear";
    QTest::newRow("fetched before it ended") << std::optional(CellPos{3, 2}) << none
                                             << " \u00b7 plays from 3, 2";
}

void TestPlayStart::receipt_words()
{
    QFETCH(std::optional<CellPos>, fetched);
    QFETCH(std::optional<CellPos>, now);
    QFETCH(QString, words);
    QCOMPARE(play_start_receipt(fetched, now), words);
}

// The appless main builds no application object, so only Qt Core is needed.
QTEST_APPLESS_MAIN(TestPlayStart)
#include "test_play_start.moc"
