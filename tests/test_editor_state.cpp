/*
 * Qt Test suite that drives a PWKEditor window through its level state: start-up defaults,
 * property clamping, the width rule when widening or narrowing, loading level text, the two clear
 * actions with undo, level verification messages and the close prompt. init() gives each test a
 * new TempSettingsStore and editor, and injects a ScriptedDialogs seam so message boxes are
 * recorded and answered from a queue instead of being shown. Most tests first wait for the
 * start-up timer's fresh level, marked by the bear at column 14 row 10, before making their own
 * edits. cleanup() marks the editor saved so that destroying it never prompts.
 */
#include "editor_fixture.h"
#include "level_text.h"
#include "level_widget.h"
#include "prefs.h"
#include "pwkeditor.h"
#include "scripted_dialogs.h"
#include "test_support.h"

#include <memory>

// Lets QTest data columns hold CellType values, as clear_with_data needs.
Q_DECLARE_METATYPE(CellType)

namespace {

// Walks every column and every cell of the grid and counts the cells for which test returns true,
// adding each bool as 0 or 1; used to cross-check the editor's own bunny count.
int count_kind(const Grid &g, bool (*test)(int))
{
    int n = 0;
    for (const GridColumn &col : g)
        for (CellType c : col)
            n += test(c);
    return n;
}

// 29-code rows with the given cells in row 0, then trailer lines.
QString level_text(const QString &row0, const QString &trailer = {})
{
    // Row 0 is padded with spaces to 29 codes and ended by the "X" terminator; a longer row0 is
    // kept whole, since leftJustified does not truncate by default. Every later row is 29 spaces
    // plus "X", and the trailer follows the last row.
    QString text = row0.leftJustified(29, u' ') + QStringLiteral("X\n");
    for (int row = 1; row < GRID_HEIGHT; ++row)
        text += QString(29, u' ') + QStringLiteral("X\n");
    return text + trailer;
}

} // namespace

// Each slot ending in _data feeds rows to the test of the same name, which reads them with QFETCH.
class TestEditorState : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void start_up_state();
    void fresh_level_writes_the_worked_example();
    void width_property_clamps_data();
    void width_property_clamps();
    void widening_and_narrowing();
    void other_properties_data();
    void other_properties();
    void properties_leave_the_saved_flag();
    void loading_recounts_and_applies_the_width_rule();
    void loaded_width_below_29_keeps_columns_read();
    void clear_all_keeps_the_file_and_limits();
    void clear_with_data();
    void clear_with();
    void verify_level_shows_the_first_failure();
    void closing_with_unsaved_changes_data();
    void closing_with_unsaved_changes();
    void closing_saved_asks_nothing();

private:
    // Waits for the start-up timer's fresh level, so that a test's own changes
    // cannot be overwritten by it.
    bool fresh_level_ready()
    {
        // qWaitFor returns false after its timeout, so a callout wrapped in QVERIFY fails the test
        // instead of hanging.
        return QTest::qWaitFor([this] { return _editor->grid[14][10] == BEAR; });
    }

    std::unique_ptr<TempSettingsStore> _store;
    std::unique_ptr<PWKEditor> _editor;
    // Non-owning: the editor owns the dialogs after init(), so this pointer is valid only while
    // _editor lives.
    ScriptedDialogs *_dialogs = nullptr;
};

void TestEditorState::init()
{
    _store = std::make_unique<TempSettingsStore>();
    _editor = std::make_unique<PWKEditor>();
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
    _dialogs = dialogs.get();
    _editor->set_dialog_seam(std::move(dialogs));
}

void TestEditorState::cleanup()
{
    // Whatever a test left, the window goes without asking.
    _editor->_set_saved(true);
    // The editor is destroyed while the temporary settings store still exists.
    _editor.reset();
    _store.reset();
}

void TestEditorState::start_up_state()
{
    PWKEditor &e = *_editor;
    QCOMPARE(e.windowTitle(), QStringLiteral("Plumwick Level Editor"));
    QCOMPARE(e.centralWidget(), static_cast<QWidget *>(e._level_widget));
    QCOMPARE(e._level_widget->focusPolicy(), Qt::StrongFocus);
    QVERIFY(!e._level_widget->is_preview());

    // Set up by the constructor itself, before any turn of the event loop.
    QCOMPARE(e.grid[10][10], DOOR);
    QCOMPARE(e.grid[14][10], BEAR);
    for (int col = 0; col < GRID_WIDTH; ++col) {
        for (int row = 0; row < GRID_HEIGHT; ++row) {
            if ((col == 10 || col == 14) && row == 10)
                continue;
            // The door and bear cells are skipped above; every other cell inside the minimum width
            // is EMPTY and every cell beyond it is BLANK.
            QCOMPARE(e.grid[col][row], col < MIN_WIDTH ? EMPTY : BLANK);
        }
    }
    QCOMPARE(e.level_width, 29);
    QCOMPARE(e.bonus_timer_minutes, 3);
    QCOMPARE(e.bonus_timer_seconds, 0);
    QCOMPARE(e.survival_bonus, 100);
    QCOMPARE(e.current_cell_type, BAR);
    QVERIFY(e._current_file.isEmpty());
    QVERIFY(e._saved);
    QCOMPARE(e._bunny_count, 0);
    QCOMPARE(e._crate_count, 0);
    QCOMPARE(e._moving_count, 0);
    QVERIFY(!e._drag_enabled);
    QCOMPARE(e._drag_type, EMPTY);
    QCOMPARE(e._last_x, 0);
    QCOMPARE(e._last_y, 0);
}

void TestEditorState::fresh_level_writes_the_worked_example()
{
    QTRY_COMPARE(_editor->grid[14][10], BEAR);
    const QByteArray text = _editor->_get_level_text().toUtf8();
    // Eighteen rows of 31 bytes each (29 codes, "X", newline), row 10 counted apart, then
    // "bonusTimer=180\n" (15 bytes, 3 minutes times 60) and "survivalBonus=100\n" (18 bytes); no
    // width line is written at width 29.
    QCOMPARE(text.size(), 10 * 31 + 31 + 7 * 31 + 15 + 18);
    QVERIFY(text.startsWith(QByteArray(29, ' ') + "X\n"));
    QVERIFY(text.contains("\n          D   P              X\n"));
    QVERIFY(text.endsWith("X\nbonusTimer=180\nsurvivalBonus=100\n"));
    // The text sent to the server is byte for byte the text written to a file.
    QCOMPARE(_editor->level_text_for_server(), text);
}

void TestEditorState::width_property_clamps_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("width");
    // Values below 29 rise to 29 and values above 58 fall to 58.
    QTest::newRow("10 gives 29") << 10 << 29;
    QTest::newRow("-5 gives 29") << -5 << 29;
    QTest::newRow("29") << 29 << 29;
    QTest::newRow("45") << 45 << 45;
    QTest::newRow("58") << 58 << 58;
    QTest::newRow("100 gives 58") << 100 << 58;
}

void TestEditorState::width_property_clamps()
{
    QFETCH(int, value);
    QFETCH(int, width);
    QVERIFY(fresh_level_ready());
    _editor->set_property(QStringLiteral("width"), value);
    QCOMPARE(_editor->level_width, width);
    QCOMPARE(_editor->get_property(QStringLiteral("width")), width);
    // Only row 0 is checked: for width 45, columns 0..44 are EMPTY and 45 onward BLANK.
    for (int col = 0; col < GRID_WIDTH; ++col)
        QCOMPARE(_editor->grid[col][0], col < width ? EMPTY : BLANK);
}

void TestEditorState::widening_and_narrowing()
{
    PWKEditor &e = *_editor;
    QTRY_COMPARE(e.grid[14][10], BEAR);
    e.set_property(QStringLiteral("width"), 40);
    for (int col = 29; col < GRID_WIDTH; ++col)
        for (int row = 0; row < GRID_HEIGHT; ++row)
            QCOMPARE(e.grid[col][row], col < 40 ? EMPTY : BLANK);

    // Fill the widest level with counted kinds beyond column 28, then narrow.
    e.set_property(QStringLiteral("width"), 58);
    put_cells(e, {{30, 0, BUNNY}, {31, 0, GOLD_BUNNY}, {32, 0, CRATE}, {33, 0, MOVE_CANDY_UP}, {57, 17, MULTIPLIER4X_DOWN}, {45, 5, DOOR}, {3, 3, SCARED_BUNNY}, {28, 4, CRATE}}); // columns 0..28 are never touched
    // Setting the width it already has still recounts: bunnies are BUNNY, GOLD_BUNNY and
    // SCARED_BUNNY (3), crates the two CRATEs, moving kinds MOVE_CANDY_UP and MULTIPLIER4X_DOWN
    // (2); the DOOR counts in none.
    e.set_property(QStringLiteral("width"), 58); // the rule recounts
    QCOMPARE(e._bunny_count, 3);
    QCOMPARE(e._crate_count, 2);
    QCOMPARE(e._moving_count, 2);
    // Narrowing blanks columns 29 and up, so only the scared bunny at 3,3 and the crate at 28,4
    // stay counted.
    e.set_property(QStringLiteral("width"), 29);
    for (int col = 29; col < GRID_WIDTH; ++col)
        for (int row = 0; row < GRID_HEIGHT; ++row)
            QCOMPARE(e.grid[col][row], BLANK);
    QCOMPARE(e.grid[3][3], SCARED_BUNNY);
    QCOMPARE(e.grid[28][4], CRATE);
    QCOMPARE(e.grid[14][10], BEAR);
    QCOMPARE(e._bunny_count, 1);
    QCOMPARE(e._crate_count, 1);
    QCOMPARE(e._moving_count, 0);
}

void TestEditorState::other_properties_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    QTest::newRow("seconds 75 gives 59") << "bonusTimerSeconds" << 75 << 59;
    QTest::newRow("seconds -3 gives 0") << "bonusTimerSeconds" << -3 << 0;
    QTest::newRow("seconds 30") << "bonusTimerSeconds" << 30 << 30;
    // Seconds clamp to 0..59 and the survival bonus to 100..1500, while minutes are stored as
    // given.
    QTest::newRow("bonus 50 gives 100") << "survivalBonus" << 50 << 100;
    QTest::newRow("bonus 2000 gives 1500") << "survivalBonus" << 2000 << 1500;
    QTest::newRow("bonus 900") << "survivalBonus" << 900 << 900;
    QTest::newRow("minutes -2 unclamped") << "bonusTimerMinutes" << -2 << -2;
    QTest::newRow("minutes 5000 unclamped") << "bonusTimerMinutes" << 5000 << 5000;
}

void TestEditorState::other_properties()
{
    QFETCH(QString, key);
    QFETCH(int, value);
    QFETCH(int, stored);
    QVERIFY(fresh_level_ready());
    _editor->set_property(key, value);
    QCOMPARE(_editor->get_property(key), stored);
    // Fields are read in the same order as keys, so each field not named by the row must still
    // hold its default, and the width stays 29.
    const int fields[] = {_editor->bonus_timer_minutes, _editor->bonus_timer_seconds,
                          _editor->survival_bonus};
    const QStringList keys{QStringLiteral("bonusTimerMinutes"), QStringLiteral("bonusTimerSeconds"),
                           QStringLiteral("survivalBonus")};
    const int defaults[] = {3, 0, 100};
    for (int k = 0; k < 3; ++k)
        QCOMPARE(fields[k], keys[k] == key ? stored : defaults[k]);
    QCOMPARE(_editor->level_width, 29);
}

void TestEditorState::properties_leave_the_saved_flag()
{
    QVERIFY(fresh_level_ready());
    PWKEditor &e = *_editor;
    // Runs once with the flag true and once false; setting properties leaves it as it was either
    // way.
    for (bool saved : {true, false}) {
        e._set_saved(saved);
        e.set_property(QStringLiteral("width"), 44);
        e.set_property(QStringLiteral("bonusTimerMinutes"), 9);
        e.set_property(QStringLiteral("survivalBonus"), 300);
        QCOMPARE(e._saved, saved);
    }
    // Other keys, letter case included, read 0 and change nothing.
    const QString before = e._get_level_text();
    // Keys match exactly and case-sensitively; the empty key is unknown too, so reads give 0 and
    // writes change neither the text nor the width of 44.
    for (const QString &key : {QStringLiteral("Width"), QStringLiteral("bonusTimer"),
                               QStringLiteral("survivalbonus"), QString()}) {
        QCOMPARE(e.get_property(key), 0);
        e.set_property(key, 45);
    }
    QCOMPARE(e._get_level_text(), before);
    QCOMPARE(e.level_width, 44);
}

void TestEditorState::loading_recounts_and_applies_the_width_rule()
{
    QVERIFY(fresh_level_ready());
    PWKEditor &e = *_editor;
    e._set_saved(false);
    e.current_cell_type = LADDER;
    // Loading marks the level saved and keeps the current cell type; bonusTimer=95 splits into 1
    // minute 35 seconds, and survivalBonus=5 stays 5, below the 100 floor that set_property
    // applies.
    e._load_level_data(level_text(QStringLiteral("EE3@@^qVZI x"),
                                  QStringLiteral("width=40\nbonusTimer=95\nsurvivalBonus=5\n")));
    QVERIFY(e._saved);
    QCOMPARE(e.current_cell_type, LADDER);
    QCOMPARE(e.level_width, 40);
    QCOMPARE(e.bonus_timer_minutes, 1);
    QCOMPARE(e.bonus_timer_seconds, 35);
    QCOMPARE(e.survival_bonus, 5);
    QCOMPARE(e._bunny_count, 3);
    QCOMPARE(e._crate_count, 2);
    QCOMPARE(e._moving_count, 4); // ^, q, V, Z; not I (MULTIPLIER2) nor x
    // With width 40 read from the trailer, columns 29..39 become EMPTY and 40 onward BLANK.
    for (int col = 29; col < GRID_WIDTH; ++col)
        QCOMPARE(e.grid[col][5], col < 40 ? EMPTY : BLANK);
    // The next write has rows of 40 codes plus "X".
    QCOMPARE(e._get_level_text().section(u'\n', 1, 1), QString(40, u' ') + u'X');
    QCOMPARE(count_kind(e.grid, is_bunny), e._bunny_count);

    // The previous level is gone even without trailer lines.
    e._load_level_data(level_text(QStringLiteral("G")));
    QCOMPARE(e.level_width, 29);
    QCOMPARE(e.bonus_timer_minutes, 3);
    QCOMPARE(e.survival_bonus, 100);
    QCOMPARE(e._bunny_count, 0);

    // An empty text: columns 0..28 BLANK as read, 29..57 EMPTY at width 58.
    e._load_level_data(QString());
    // The first written row holds only the terminator even though the width is 58.
    QCOMPARE(e.level_width, 58);
    QCOMPARE(e.grid[28][0], BLANK);
    QCOMPARE(e.grid[29][0], EMPTY);
    QCOMPARE(e._get_level_text().section(u'\n', 0, 0), QStringLiteral("X"));
}

void TestEditorState::loaded_width_below_29_keeps_columns_read()
{
    QVERIFY(fresh_level_ready());
    PWKEditor &e = *_editor;
    // A width of 20 is kept below 29, unlike set_property; the 29 codes read stay in columns 0..28
    // and the rest are BLANK.
    e._load_level_data(level_text(QString(29, u'*'), QStringLiteral("width=20\n")));
    QCOMPARE(e.level_width, 20);
    for (int col = 0; col < MIN_WIDTH; ++col)
        QCOMPARE(e.grid[col][0], BRICK);
    for (int col = MIN_WIDTH; col < GRID_WIDTH; ++col)
        QCOMPARE(e.grid[col][0], BLANK);
    // Written again, the rows are 29 codes, so the text reads as width 29.
    const LevelData again = read_level_text(e._get_level_text());
    QCOMPARE(again.width, 29);

    // A width of 70 is kept above 58 and column 57 becomes EMPTY, yet the written text reads back
    // as width 58.
    e._load_level_data(level_text(QString(), QStringLiteral("width=70\n")));
    QCOMPARE(e.level_width, 70);
    QCOMPARE(e.grid[57][17], EMPTY);
    QCOMPARE(read_level_text(e._get_level_text()).width, 58);
}

// Clear All starts over within the same file: the file stays, Save writes the
// cleared level there, and until then the level differs from it. Undo brings
// the level back, saved as it was.
void TestEditorState::clear_all_keeps_the_file_and_limits()
{
    QVERIFY(fresh_level_ready());
    PWKEditor &e = *_editor;
    // bonusTimer=90 loads as 1 minute 30 seconds; Clear All keeps both timer fields and the bonus
    // of 700 but resets the width to 29.
    e._load_level_data(level_text(QStringLiteral("GE@"),
                                  QStringLiteral("width=50\nbonusTimer=90\nsurvivalBonus=700\n")));
    e._set_current_file(QStringLiteral("/levels/one.txt"));
    e._set_saved(true);
    const QString before = e._get_level_text();
    e.current_cell_type = SPRING;
    e._action_clear();
    QCOMPARE(e._current_file, QStringLiteral("/levels/one.txt"));
    QVERIFY(!e._saved);
    QCOMPARE(e.level_width, 29);
    QCOMPARE(e.bonus_timer_minutes, 1);
    QCOMPARE(e.bonus_timer_seconds, 30);
    QCOMPARE(e.survival_bonus, 700);
    QCOMPARE(e.current_cell_type, SPRING);
    QCOMPARE(e._bunny_count, 0);
    QCOMPARE(e._crate_count, 0);
    // Cleared cells inside the width are EMPTY, the door and bear are put back, and column 29
    // onward is BLANK.
    QCOMPARE(e.grid[0][0], EMPTY);
    QCOMPARE(e.grid[10][10], DOOR);
    QCOMPARE(e.grid[14][10], BEAR);
    QCOMPARE(e.grid[29][0], BLANK);

    // Undo restores the exact text and the saved flag; redo makes the level unsaved again.
    e.document().undo_stack().undo();
    QCOMPARE(e._get_level_text(), before);
    QVERIFY(e._saved);
    QCOMPARE(e._current_file, QStringLiteral("/levels/one.txt"));
    e.document().undo_stack().redo();
    QVERIFY(!e._saved);
}

void TestEditorState::clear_with_data()
{
    QTest::addColumn<CellType>("fill");
    QTest::newRow("Clear with blocks") << BRICK;
    QTest::newRow("Clear with solid blocks") << SOLID_BRICK;
    QTest::newRow("Clear with ladders") << LADDER;
    QTest::newRow("Clear with bars") << BAR;
}

void TestEditorState::clear_with()
{
    QFETCH(CellType, fill);
    QVERIFY(fresh_level_ready());
    PWKEditor &e = *_editor;
    // bonusTimer=61 loads as 1 minute 1 second; unlike Clear All, clearing with a fill drops the
    // current file.
    e._load_level_data(level_text(QStringLiteral("EEE"),
                                  QStringLiteral("width=58\nbonusTimer=61\nsurvivalBonus=400\n")));
    e._set_current_file(QStringLiteral("/levels/one.txt"));
    e.current_cell_type = KEY;
    QVERIFY(e._saved);
    e._action_clear_fill(fill);
    QVERIFY(!e._saved);
    QVERIFY(e._current_file.isEmpty());
    QCOMPARE(e.level_width, 29);
    QCOMPARE(e.current_cell_type, KEY);
    QCOMPARE(e.bonus_timer_minutes, 1);
    QCOMPARE(e.bonus_timer_seconds, 1);
    QCOMPARE(e.survival_bonus, 400);
    for (int col = 0; col < GRID_WIDTH; ++col) {
        for (int row = 0; row < GRID_HEIGHT; ++row) {
            // The fill covers columns 0..28 except the door and bear cells, and the width is reset
            // to 29.
            CellType expected = col < MIN_WIDTH ? fill : BLANK;
            if (col == 10 && row == 10)
                expected = DOOR;
            if (col == 14 && row == 10)
                expected = BEAR;
            QCOMPARE(e.grid[col][row], expected);
        }
    }
    QCOMPARE(e._bunny_count, 0);
    QCOMPARE(e._crate_count, 0);
    QCOMPARE(e._moving_count, 0);
}

void TestEditorState::verify_level_shows_the_first_failure()
{
    PWKEditor &e = *_editor;
    QTRY_COMPARE(e.grid[14][10], BEAR);
    // The fresh level has no candy.
    QVERIFY(e._verify_portals());
    QVERIFY(!e._verify_level());
    // Each recorded message reads title, a bar, then text, and only one is shown per verification.
    QCOMPARE(_dialogs->messages(),
             QStringList{QStringLiteral("Invalid Level|Level must have at least one candy.")});
    QCOMPARE(_dialogs->asked.last().icon, QMessageBox::Warning);

    // One portal and no candy: only the portal message.
    _dialogs->asked.clear();
    // One green portal and no candy yield only the portal message, so the portal check runs before
    // the candy check.
    put_cells(e, {{1, 1, PORTAL_GREEN}});
    QVERIFY(!e._verify_portals());
    QVERIFY(!e._verify_level());
    QCOMPARE(_dialogs->messages(),
             QStringList{QStringLiteral("Invalid Level|Must have 0 or 2 portals of each color.")});

    _dialogs->asked.clear();
    // The second green portal makes a pair and a candy is added, leaving seven moving bricks in
    // columns 4..10 of row 2, one more than allowed.
    put_cells(e, {{2, 1, PORTAL_GREEN}, {3, 1, CANDY_BLUE}});
    for (int col = 4; col < 11; ++col)
        put_cells(e, {{col, 2, MOVING_BRICK_LEFT}});
    QVERIFY(!e._verify_level());
    QCOMPARE(_dialogs->messages(),
             QStringList{QStringLiteral("Invalid Level|Moving platforms can be no more than 6 blocks.")});

    _dialogs->asked.clear();
    // Emptying column 7 splits the run into 4..6 and 8..10, three each, so the level passes and no
    // dialog appears.
    put_cells(e, {{7, 2, EMPTY}});
    QVERIFY(e._verify_level());
    QVERIFY(_dialogs->asked.isEmpty());
}

void TestEditorState::closing_with_unsaved_changes_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    // NoButton stands for closing the dialog without choosing; only Yes lets the window close.
    QTest::newRow("Yes closes") << int(QMessageBox::Yes) << true;
    QTest::newRow("No keeps the window") << int(QMessageBox::No) << false;
    QTest::newRow("dismissed keeps the window") << int(QMessageBox::NoButton) << false;
}

void TestEditorState::closing_with_unsaved_changes()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    PWKEditor &e = *_editor;
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    QTRY_COMPARE(e.grid[14][10], BEAR);
    // The fill makes the level unsaved, so closing must ask.
    e._action_clear_fill(LADDER);
    const QString text = e._get_level_text();
    // One answer is queued for the single question that close() asks.
    _dialogs->button_answers.enqueue(QMessageBox::StandardButton(answer));

    // close() returns true only when the window actually closed.
    QCOMPARE(e.close(), closes);
    QCOMPARE(_dialogs->asked.size(), 1);
    const ScriptedDialogs::Asked &asked = _dialogs->asked.first();
    QCOMPARE(asked.icon, QMessageBox::Question);
    QCOMPARE(asked.title, QStringLiteral("Unsaved changes"));
    QCOMPARE(asked.text, QStringLiteral("You have unsaved changes. Quit anyway?"));
    // Yes and No are offered with No as the default button.
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(asked.default_button, QMessageBox::No);
    QCOMPARE(e.isVisible(), !closes);
    // Refusing leaves the level exactly as it was.
    QCOMPARE(e._get_level_text(), text);
    // Even when Yes closes the window, nothing is saved on the way out.
    QCOMPARE(e._saved, false);
}

void TestEditorState::closing_saved_asks_nothing()
{
    PWKEditor &e = *_editor;
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    // The fresh editor is saved, so closing shows no dialog at all.
    QVERIFY(e.close());
    QVERIFY(_dialogs->asked.isEmpty());
    QVERIFY(!e.isVisible());
}

// The moc include that follows supplies the meta-object code for the Q_OBJECT class declared in
// this source file.
PWK_TEST_MAIN(TestEditorState)
#include "test_editor_state.moc"
