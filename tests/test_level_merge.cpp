// Three-way merges of levels with Qt Core alone: (base, ours, theirs) level
// files as Open reads them; the merged file as Save writes it and the
// conflict lines written out by hand.
#include "level_files.h"
#include "level_merge.h"
#include "opened_level.h"

#include <QTest>

namespace {

// The same base cells as the diff test: the bear at 14,10, the door at 10,10 and a 'G' at 3,2.
const QList<Coded> SOUND{{14, 10, 'P'}, {10, 10, 'D'}, {3, 2, 'G'}};

// The base cells plus extra, written at the given width, which defaults to 29. Most merge rows
// vary only in these extra cells.
QByteArray sound_with(const QList<Coded> &extra, int width = 29)
{
    return level_file(width, SOUND + extra);
}

// All three inputs go through the Open path, so a merge starts from what the editor would load.
LevelData opened(const QByteArray &file)
{
    return read_level_as_opened(QString::fromUtf8(file));
}

} // namespace

// One data-driven test: each row gives base, ours and theirs, and the result expected for them.
class TestLevelMerge : public QObject {
    Q_OBJECT
private slots:
    void merge_data();
    void merge();
};

// merged is compared byte for byte with what level_file writes. conflicts uses "col,row: base →
// ours | theirs" or "setting: base → ours | theirs". clean is expected separately from the
// conflict list.
void TestLevelMerge::merge_data()
{
    QTest::addColumn<QByteArray>("base");
    QTest::addColumn<QByteArray>("ours");
    QTest::addColumn<QByteArray>("theirs");
    QTest::addColumn<QByteArray>("merged"); // the file Save writes
    QTest::addColumn<QStringList>("conflicts");
    QTest::addColumn<bool>("clean");

    const QByteArray base = sound_with({});
    // Three equal inputs give the same file back, with no conflicts.
    QTest::newRow("nothing changed") << base << base << base << base << QStringList{} << true;
    // Changes at different cells on each side all reach the merged file.
    QTest::newRow("different cells on each side")
        << base << sound_with({{1, 1, '*'}}) << sound_with({{20, 5, '@'}})
        << sound_with({{1, 1, '*'}, {20, 5, '@'}}) << QStringList{} << true;
    // Theirs removing the base brick at 1,1 wins, because ours left that cell as it was. Ours' '#'
    // at 2,2 is kept.
    QTest::newRow("a cell taken away by theirs")
        << sound_with({{1, 1, '*'}}) << sound_with({{1, 1, '*'}, {2, 2, '#'}}) << base
        << sound_with({{2, 2, '#'}}) << QStringList{} << true;
    // 1,1 changed the same way on both sides is not a conflict. 4,4 is ours' change alone.
    QTest::newRow("the same change on both sides")
        << base << sound_with({{1, 1, '*'}, {4, 4, 'g'}}) << sound_with({{1, 1, '*'}})
        << sound_with({{1, 1, '*'}, {4, 4, 'g'}}) << QStringList{} << true;
    // Where both sides changed a cell differently, the merged file keeps ours' cell and the
    // conflict lists base, ours and theirs. Ours' lone change at 6,3 is kept without a conflict.
    QTest::newRow("a cell changed differently: ours stays")
        << sound_with({{5, 3, '*'}}) << sound_with({{5, 3, '#'}, {6, 3, '|'}})
        << sound_with({{5, 3, '@'}})
        << sound_with({{5, 3, '#'}, {6, 3, '|'}})
        << QStringList{"5,3: Brick \u2192 Solid brick | Crate"} << false;
    // Emptying is a change like any other, so it conflicts with theirs' crate. Ours' empty cell
    // stands.
    QTest::newRow("emptied on one side, changed on the other")
        << sound_with({{5, 3, '*'}}) << base << sound_with({{5, 3, '@'}}) << base
        << QStringList{"5,3: Brick \u2192 Empty | Crate"} << false;
    // Ours moved the bear to 20,4, so its old cell 14,10 empties in the merge. Theirs' brick at
    // 1,1 joins it with no conflict.
    QTest::newRow("the bear moved on one side")
        << base << level_file(29, {{20, 4, 'P'}, {10, 10, 'D'}, {3, 2, 'G'}})
        << sound_with({{1, 1, '*'}})
        << level_file(29, {{20, 4, 'P'}, {10, 10, 'D'}, {3, 2, 'G'}, {1, 1, '*'}})
        << QStringList{} << true;
    // Both old places empty the same way; two new places would make two bears.
    QTest::newRow("the bear moved on both sides")
        << base << level_file(29, {{20, 4, 'P'}, {10, 10, 'D'}, {3, 2, 'G'}})
        << level_file(29, {{25, 12, 'P'}, {10, 10, 'D'}, {3, 2, 'G'}})
        << level_file(29, {{20, 4, 'P'}, {10, 10, 'D'}, {3, 2, 'G'}})
        << QStringList{"25,12: Empty \u2192 Empty | Bear"} << false;
    // Theirs alone changed 0,17, so that change would be taken, but with ours' door already at
    // 1,17 the level would hold two doors. The cell conflicts, and ours' brick and door place are
    // kept.
    QTest::newRow("the door moved on both sides, onto a brick of theirs")
        << sound_with({{0, 17, '*'}})
        << level_file(29, {{14, 10, 'P'}, {1, 17, 'D'}, {3, 2, 'G'}, {0, 17, '*'}})
        << level_file(29, {{14, 10, 'P'}, {0, 17, 'D'}, {3, 2, 'G'}})
        << level_file(29, {{14, 10, 'P'}, {1, 17, 'D'}, {3, 2, 'G'}, {0, 17, '*'}})
        << QStringList{"0,17: Brick \u2192 Brick | Door"} << false;
    // Only theirs widened, so the merged width is 40 and theirs' brick in the new columns is kept.
    QTest::newRow("wider on theirs, a brick there, a cell of ours")
        << base << sound_with({{1, 1, '*'}}) << sound_with({{35, 3, '*'}}, 40)
        << sound_with({{1, 1, '*'}, {35, 3, '*'}}, 40) << QStringList{} << true;
    // The mirror of the row above, with ours widening. The expected file is the same.
    QTest::newRow("wider on ours, a brick there, a cell of theirs")
        << base << sound_with({{35, 3, '*'}}, 40) << sound_with({{1, 1, '*'}})
        << sound_with({{1, 1, '*'}, {35, 3, '*'}}, 40) << QStringList{} << true;
    // Only ours narrowed, so width 29 is taken. Theirs' brick at 35,3 would fall outside and shows
    // as a cell conflict, with base's Empty as the old value.
    QTest::newRow("narrower on ours, a brick of theirs beyond it")
        << sound_with({}, 40) << base << sound_with({{35, 3, '*'}}, 40) << base
        << QStringList{"35,3: Empty \u2192 Outside | Brick"} << false;
    // Theirs' narrowing would drop ours' brick at 35,3. The width itself becomes the conflict, and
    // ours' 40 stays, brick included.
    QTest::newRow("narrower on theirs, a brick of ours beyond it: ours's width")
        << sound_with({}, 40) << sound_with({{35, 3, '*'}}, 40) << base
        << sound_with({{35, 3, '*'}}, 40) << QStringList{"width: 40 \u2192 40 | 29"} << false;
    // Theirs' narrowing is taken here: the only cell it drops, 35,3, is as base had it on ours'
    // side. Ours' brick at 1,1 is inside the new width.
    QTest::newRow("narrower on theirs, ours changed inside it")
        << sound_with({{35, 3, '*'}}, 40) << sound_with({{1, 1, '*'}, {35, 3, '*'}}, 40) << base
        << sound_with({{1, 1, '*'}}) << QStringList{} << true;
    // Two different new widths conflict, and ours' 40 is kept. Theirs' '#' at 33,0 falls inside
    // 40, so it is kept without a conflict.
    QTest::newRow("wider on both sides, differently")
        << base << sound_with({}, 40) << sound_with({{33, 0, '#'}}, 35)
        << sound_with({{33, 0, '#'}}, 40) << QStringList{"width: 29 \u2192 40 | 35"} << false;
    // Only theirs changed the timer, so 90 is taken. Both changed the bonus differently, so ours'
    // 300 stays and only the bonus is listed.
    QTest::newRow("timer on one side, bonus on both")
        << base << level_file(29, SOUND, "\n", "bonusTimer=180\nsurvivalBonus=300\n")
        << level_file(29, SOUND, "\n", "bonusTimer=90\nsurvivalBonus=200\n")
        << level_file(29, SOUND, "\n", "bonusTimer=90\nsurvivalBonus=300\n")
        << QStringList{"bonus: 100 \u2192 300 | 200"} << false;
    // Each side pairs its portals; merged, blue has four.
    QTest::newRow("two pairs of one colour")
        << base << sound_with({{1, 1, 'L'}, {2, 1, 'L'}}) << sound_with({{5, 5, 'L'}, {6, 5, 'L'}})
        << sound_with({{1, 1, 'L'}, {2, 1, 'L'}, {5, 5, 'L'}, {6, 5, 'L'}}) << QStringList{}
        << false;
    // Ours failed the check already: the merge broke nothing.
    QTest::newRow("a check ours fails already")
        << base << sound_with({{1, 1, 'L'}}) << sound_with({{5, 5, 'L'}})
        << sound_with({{1, 1, 'L'}, {5, 5, 'L'}}) << QStringList{} << true;
}

// Besides the text and conflicts, clean() is compared on its own: the portal rows expect no
// conflict lines, yet one of them is not clean.
void TestLevelMerge::merge()
{
    QFETCH(QByteArray, base);
    QFETCH(QByteArray, ours);
    QFETCH(QByteArray, theirs);
    QFETCH(QByteArray, merged);
    QFETCH(QStringList, conflicts);
    QFETCH(bool, clean);
    const LevelMerge merge = merge_levels(opened(base), opened(ours), opened(theirs));
    // Compared as UTF-8 bytes, so the text Save would write must match level_file's output
    // exactly, line ends included.
    QCOMPARE(merge.text.toUtf8(), merged);
    QCOMPARE(conflict_lines(merge), conflicts);
    QCOMPARE(merge.clean(), clean);
}

QTEST_GUILESS_MAIN(TestLevelMerge)
#include "test_level_merge.moc"
