// Random sequences of every edit on the level document, each step held
// against rules recounted from scratch, then the whole history walked back
// and forth. PWK_MODEL_SEEDS and PWK_MODEL_SECONDS run more seeds (CI).
#include "grid_counts.h"
#include "level_document.h"
#include "level_text.h"
#include "stamp.h"
#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <QElapsedTimer>
#include <QRandomGenerator>

namespace {

// Level texts an Open may bring, widths a file may give included.
QString text_with_width(int width)
{
    // The width line is appended after the text write_level_text produces, so each width tried
    // here, 0 and 1000 included, reaches the document only through the file; the brick at column 3
    // and the crate at column 57 lie on either side of a narrow width.
    Grid grid = filled_grid(EMPTY);
    grid[3][4] = BRICK;
    grid[10][10] = DOOR;
    grid[14][10] = BEAR;
    grid[57][3] = CRATE;
    return write_level_text(grid, 3, 0, 100) + QStringLiteral("width=%1\n").arg(width);
}

QString text_with_two_bears()
{
    // A file with two bears: opening it lifts bears_read to two, so check_step then allows as many
    // bears as any opened file brought.
    Grid grid = LevelModel::empty_grid(MIN_WIDTH);
    grid[2][2] = BEAR;
    grid[2][6] = BEAR;
    grid[5][5] = DOOR;
    return write_level_text(grid, 2, 30, 300);
}

int pick_start(quint32 seed)
{
    // The seed chooses the first level's width: seed 1 gives 70, seeds 2, 42 and 2026 give 1000
    // (2026 % 4 is 2), seed 3 gives 0, and 29 comes only from the extra seeds.
    static const int widths[] = {29, 70, 1000, 0};
    return widths[seed % 4];
}

// One seeded walk: the generator, the document under test, a directory holding every file it
// opens, a counter naming those files, and the most bears and doors any opened level held.
struct Walk {
    QRandomGenerator random;
    LevelDocument document;
    QTemporaryDir dir;
    int files = 0;
    // check_step allows no more bears or doors than these; starting at one always allows one of
    // each.
    int bears_read = 1;
    int doors_read = 1;

    explicit Walk(quint32 seed) : random(seed) {}

    int pick(int n) { return int(random.bounded(n)); }
    // Columns run from -2 to GRID_WIDTH + 1, two past each side edge, while rows stay in the grid;
    // grid_cell stays fully inside.
    CellPos cell() { return {pick(GRID_WIDTH + 4) - 2, pick(GRID_HEIGHT)}; }
    CellPos grid_cell() { return {pick(GRID_WIDTH), pick(GRID_HEIGHT)}; }
    CellType tool()
    {
        static const CellType tools[] = {BRICK, BUNNY, GOLD_BUNNY, CRATE, MOVING_BRICK_UP,
                                         MULTIPLIER4X_DOWN, BEAR, DOOR, ERASER, PORTAL_BLUE,
                                         CANDY_RED, LADDER};
        return tools[pick(int(std::size(tools)))];
    }

    void open(const QString &text)
    {
        // A file of its own each time, so undoing an Open finds the file as it was.
        const QString path = dir.filePath(QStringLiteral("level%1.txt").arg(++files));
        write(path, text);
        document.open(text, path, QStringLiteral("Open"));
        // The count is taken after the load, so the maxima follow what the document made of the
        // file, not the raw text.
        const Counts c = count(document.level().grid());
        bears_read = std::max(bears_read, c.bears);
        doors_read = std::max(doors_read, c.doors);
    }

    static void write(const QString &path, const QString &text)
    {
        QFile file(path);
        // A failing QVERIFY returns from write only; the loop in the test sees the failure through
        // QTest::currentTestFailed after the step.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    void save()
    {
        // Writing the text and marking the document saved together is what the saved-against-file
        // check at the end relies on.
        write(document.current_file(), document.level().text());
        document.set_saved(true);
    }

    LevelModel in_file() const
    {
        QFile file(document.current_file());
        // When the file cannot be read, a default LevelModel stands in for its content.
        return file.open(QIODevice::ReadOnly) ? LevelModel::read(QString::fromUtf8(file.readAll()))
                                              : LevelModel();
    }

    // One random edit; returns whether it may change the settings or the cells
    // beyond the level (a load or new limits).
    bool step()
    {
        // A reference to the document's level, read by the capture cases before the edit they
        // make.
        const LevelModel &level = document.level();
        // Seventeen outcomes: strokes (0 and 1) and capture-and-place (6 and 7) come twice as
        // often, 15 undoes and every other value redoes.
        switch (pick(17)) {
        case 0:
        case 1: {
            const CellPos at = cell();
            // A press is tried only inside the grid's columns, and drags follow only when the
            // press took, yet end_stroke runs in every case, with or without a stroke.
            if (at.col >= 0 && at.col < GRID_WIDTH && document.press(at.col, at.row, tool()))
                for (int n = pick(6); n > 0; --n) {
                    const CellPos to = grid_cell();
                    document.drag_to(to.col, to.row);
                }
            document.end_stroke();
            return false;
        }
        case 2:
            document.draw_shape(Shape::Line, grid_cell(), grid_cell(), tool());
            return false;
        case 3:
            document.draw_shape(Shape::Rectangle, grid_cell(), grid_cell(), tool());
            return false;
        case 4:
            document.fill(grid_cell(), tool());
            return false;
        case 5:
            document.replace_all(tool(), tool());
            return false;
        case 6:
        case 7: { // capture and place, as a paste does too
            const Stamp stamp = capture_stamp(level, captured_rect(level, grid_cell(), grid_cell()));
            if (stamp.empty())
                return false;
            // The stamp is placed either as captured or after a round trip through its text, as a
            // paste brings it, at a target that may lie off the grid's sides.
            const StampReading pasted = read_stamp_text(stamp_text(stamp));
            document.place_stamp(pick(2) ? stamp : *pasted.stamp, cell(),
                                 pick(2) ? EmptyCells::Place : EmptyCells::Skip);
            return false;
        }
        case 8: {
            const QRect from = captured_rect(level, grid_cell(), grid_cell());
            // An empty rectangle is skipped, so move_cells only ever receives a non-empty source.
            if (!from.isEmpty())
                document.move_cells(from, cell(), EmptyCells::Place);
            return false;
        }
        case 9: // cut and delete
            document.erase_cells(captured_rect(level, grid_cell(), grid_cell()),
                                 QStringLiteral("Cut"));
            return false;
        case 10:
            document.mirror_level();
            return false;
        case 11:
            // Width from MIN_WIDTH to MIN_WIDTH + 39 and timer from 0 to 69; a settings change
            // frees the step from the settings and beyond-width checks.
            document.set_properties({{QStringLiteral("width"), MIN_WIDTH + pick(40)},
                                     {QStringLiteral("bonusTimerSeconds"), pick(70)}});
            return true;
        case 12: {
            static const int widths[] = {0, 29, 40, 58, 70, 1000};
            open(text_with_width(widths[pick(6)]));
            return true;
        }
        case 13:
            open(text_with_two_bears());
            return true;
        case 14:
            save();
            return false;
        case 15:
            // Undo and redo may bring back any earlier state, settings and width included, so both
            // return true.
            document.undo_stack().undo();
            return true;
        default:
            document.undo_stack().redo();
            return true;
        }
    }

    // Every step must keep the cached counts equal to a recount and the bears and doors within the
    // maxima; a step that returned false must also keep the settings and every column from the old
    // edit width to the grid's end.
    void check_step(const LevelModel &before, bool may_change_all)
    {
        const LevelModel &now = document.level();
        const Counts c = count(now.grid());
        QCOMPARE(now.counts(), PlacementCounts::of(now.grid()));
        QVERIFY2(c.bears <= bears_read, "a second bear appeared");
        QVERIFY2(c.doors <= doors_read, "a second door appeared");
        if (may_change_all)
            return;
        QCOMPARE(now.settings(), before.settings());
        // The width before the step bounds the check, e.g. a width of 29 checks columns 29 up to
        // GRID_WIDTH - 1.
        for (int col = before.edit_width(); col < GRID_WIDTH; ++col)
            QVERIFY2(now.grid()[col] == before.grid()[col],
                     qPrintable(QStringLiteral("column %1 beyond the level changed").arg(col)));
    }
};

} // namespace

class TestDocumentModel : public QObject {
    Q_OBJECT
private slots:
    void random_edits_keep_the_rules_data();
    void random_edits_keep_the_rules();
};

void TestDocumentModel::random_edits_keep_the_rules_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 42u, 2026u})
        QTest::addRow("seed %u", seed) << seed;
}

void TestDocumentModel::random_edits_keep_the_rules()
{
    QFETCH(quint32, seed);
    // Unset variables read as 0: one seed per row and no time limit.
    const int extra_seeds = qEnvironmentVariableIntValue("PWK_MODEL_SEEDS");
    const int seconds = qEnvironmentVariableIntValue("PWK_MODEL_SECONDS");
    QElapsedTimer clock;
    clock.start();
    // Seeds step by 97, e.g. seed 1 with PWK_MODEL_SEEDS=200 runs 1, 98 and 195.
    for (quint32 s = seed; s <= seed + quint32(extra_seeds); s += 97) {
        if (seconds > 0 && clock.elapsed() > seconds * 1000)
            break;
        Walk walk(s);
        QVERIFY(walk.dir.isValid());
        walk.open(text_with_width(pick_start(s)));
        // Clearing the history makes index 0 the opened first level, so setIndex(0) must come back
        // exactly to start.
        walk.document.undo_stack().clear();
        const LevelModel start = walk.document.level();
        for (int i = 0; i < 300; ++i) {
            const LevelModel before = walk.document.level();
            const bool may_change_all = walk.step();
            walk.check_step(before, may_change_all);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("seed %1, step %2").arg(s).arg(i)));
        }
        const LevelModel end = walk.document.level();
        QUndoStack &stack = walk.document.undo_stack();
        const int index = stack.index();
        // Index 0 undoes the whole walk; returning to the saved index redoes it, which must
        // rebuild the level exactly as it ended.
        stack.setIndex(0);
        QVERIFY2(walk.document.level() == start, qPrintable(QStringLiteral("seed %1").arg(s)));
        QCOMPARE(walk.document.level().counts(), start.counts());
        stack.setIndex(index);
        QVERIFY2(walk.document.level() == end, qPrintable(QStringLiteral("seed %1").arg(s)));
        // Saved means the level is what its file holds.
        const bool same = walk.document.level().text() == walk.in_file().text();
        if (walk.document.saved())
            QVERIFY2(same, qPrintable(QStringLiteral("seed %1: saved, but not the file").arg(s)));
        if (!same)
            QVERIFY2(!walk.document.saved(),
                     qPrintable(QStringLiteral("seed %1: changed, but saved").arg(s)));
    }
}

QTEST_GUILESS_MAIN(TestDocumentModel)
#include "test_document_model.moc"
