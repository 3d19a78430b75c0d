#pragma once

#include "placed_cells.h"
#include "pwkeditor.h"
#include "scripted_dialogs.h"
#include "test_support.h"
#include "window_input.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

// How EditorFixture::start() brings its editor up.
struct EditorStart {
    // Stored before the editor is made, which reads it once; 0: none stored.
    int cell_size = 0;
    // Shown, active, with the keyboard on the canvas (show_with_canvas_focus).
    bool shown = false;
};

// A real editor with its fresh level set up, on a temporary settings store,
// asking its questions through scripted dialogs; plus a scratch folder and
// the window system's input to its window.
// Test classes derive from it and call start()/stop() from init()/cleanup().
class EditorFixture {
protected:
    void start(const EditorStart &how = {});
    // A new editor in place of the one there, on the same store and folder:
    // what the next run of the program finds.
    void restart(const EditorStart &how = {});
    void stop();

    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<TempSettingsStore> store;
    std::unique_ptr<PWKEditor> editor;
    ScriptedDialogs *dialogs = nullptr;
    std::unique_ptr<WindowInput> input;
};

// Puts rows of cell letters (row 0 first, the rest empty) into the editor's
// level around the fresh level's door and bear, as a saved level.
void load_rows(PWKEditor &editor, const QStringList &rows);
// Loads `grid` (and `width`, when given; the settings stay) into the editor's
// level through its document, as a saved level with a history that starts
// anew: how a test sets up the level it starts from.
void load_grid(PWKEditor &editor, const Grid &grid, std::optional<int> width = std::nullopt);
// The editor's level with `cells` put in, loaded as load_grid loads.
void put_cells(PWKEditor &editor, const QList<Placed> &cells);

// Rows `first` to `last` of the level as written, cut at its width, without
// trailing spaces.
QStringList level_rows_of(const PWKEditor &editor, int first, int last);

// Moves the editor's level server to a free loopback port, so tests never need
// port 8000. Returns the port, or 0 (and says why in `error`) when it cannot.
quint16 serve_on_loopback(PWKEditor &editor, QString *error = nullptr);
// Shows the editor and waits until its fresh level is in place, its window is
// active and the canvas has the keyboard; a failure fails the running test.
void show_with_canvas_focus(PWKEditor &editor);
