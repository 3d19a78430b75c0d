/*
 * Builds a real editor for each test on a temporary settings store and scratch folder, with
 * scripted dialogs and window input, and seeds its level through the editor's own text loader.
 * start() makes the store and folder once, and restart() replaces only the editor and its input,
 * so a second editor finds what the first left in the store. The level helpers write level text
 * and load it, so the editor parses whatever a test sets up, just as it would a file.
 */
#include "editor_fixture.h"

#include "level_text.h"
#include "level_widget.h"
#include "prefs.h"

void EditorFixture::start(const EditorStart &how)
{
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
    store = std::make_unique<TempSettingsStore>();
    restart(how);
}

void EditorFixture::restart(const EditorStart &how)
{
    // The input drives the editor, so it goes first, and the old editor goes before the new one is
    // made.
    input.reset();
    editor.reset();
    // Set before the constructor, which reads it once; 0 leaves whatever the store already holds.
    if (how.cell_size)
        prefs::set_cell_size(how.cell_size);
    editor = std::make_unique<PWKEditor>();
    // Versions of the files tests save go with the store, not the user's data folder.
    editor->_versions.set_root(store->folder() + QStringLiteral("/versions"));
    auto seam = std::make_unique<ScriptedDialogs>();
    dialogs = seam.get();
    editor->set_dialog_seam(std::move(seam));
    // The scripted dialog seam is already installed when the grid is set up and the window is
    // shown.
    editor->_init_grid();
    input = std::make_unique<WindowInput>(editor.get());
    // Far from any click of the test before, so no press becomes a double-click.
    input->pause();
    if (how.shown)
        show_with_canvas_focus(*editor);
}

void EditorFixture::stop()
{
    input.reset();
    editor.reset();
    store.reset();
    tmp.reset();
}

void load_rows(PWKEditor &editor, const QStringList &rows)
{
    Grid grid = editor._make_grid();
    // The fresh level's door at column 10, row 10 and bear at column 14, row 10, indexed
    // grid[col][row]; show_with_canvas_focus waits for this bear.
    grid[10][10] = DOOR;
    grid[14][10] = BEAR;
    for (int row = 0; row < int(rows.size()); ++row)
        for (int col = 0; col < int(rows[row].size()); ++col)
            grid[col][row] = char_to_cell(rows[row][col]);
    // 3 minutes, 0 seconds of bonus timer and a survival bonus of 100; marking it saved lets a
    // test tell its own edits from the setup.
    editor._load_level_data(write_level_text(grid, 3, 0, 100));
    editor._set_saved(true);
}

void load_grid(PWKEditor &editor, const Grid &grid, std::optional<int> width)
{
    // The width line keeps a width the rows alone would not tell.
    const LevelModel &level = editor.document().level();
    const QString text =
        write_level_text(grid, level.bonus_timer_minutes(), level.bonus_timer_seconds(),
                         level.survival_bonus())
        + QStringLiteral("width=%1\n").arg(width.value_or(level.width()));
    editor._load_level_data(text);
    editor.document().undo_stack().clear();
}

void put_cells(PWKEditor &editor, const QList<Placed> &cells)
{
    Grid grid = editor.document().level().grid();
    for (const Placed &p : cells)
        grid[p.col][p.row] = p.cell;
    load_grid(editor, grid);
}

QStringList level_rows_of(const PWKEditor &editor, int first, int last)
{
    const QStringList lines = editor._get_level_text().split(u'\n');
    QStringList out;
    for (int row = first; row <= last; ++row) {
        // value() gives an empty line past the last row, and left(width) drops the end-of-row "X",
        // e.g. at width 29 only the 29 codes are kept.
        QString line = lines.value(row).left(editor.document().level().width());
        while (line.endsWith(u' '))
            line.chop(1);
        out << line;
    }
    return out;
}

quint16 serve_on_loopback(PWKEditor &editor, QString *error)
{
    if (!editor._serve(loopback_on_a_free_port(), error))
        return 0;
    return editor.level_server()->port();
}

void show_with_canvas_focus(PWKEditor &editor)
{
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // The bear at column 14, row 10 shows the fresh level is in place before focus is asked for.
    QTRY_COMPARE(editor.document().level().grid()[14][10], BEAR);
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    editor.canvas()->setFocus();
    QTRY_VERIFY(editor.canvas()->hasFocus());
}
