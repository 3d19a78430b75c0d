#pragma once

#include "canvas_geometry.h"
#include "cell_types.h"
#include "dialog_seam.h"
#include "level_checks.h"
#include "level_document.h"
#include "level_server.h"
#include "level_versions.h"
#include "recovery_controller.h"

#include <QDateTime>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CanvasGestures;
class CellCursor;
class ChangedOnDiskBar;
class FileWatch;
class CloudClient;
class CommandQueue;
class LevelWidget;
class LiveChecks;
class PlayStartChoice;
class PlayTestStatus;
class ProblemsButton;
class ProblemsPanel;
class QAction;
class QHelpEvent;
class QLabel;
class QMenu;
class QKeyEvent;
class QTimer;
class ScreenFitter;
class StatusLines;
class StatusText;
class LevelLimitsItem;
class PlacementCounters;

// Whether a file name from outside came through as the text it was given in.
enum class FileName { Text, NotText };

class PWKEditor;
struct LevelSources;
namespace pwkeditor {
LevelSources level_server_sources(const PWKEditor &editor);
}

// The main window: shows the level document and wires the canvas, the menus,
// the status bar and the level server to it. The level and its rules live in
// the document; the names below that read or change it are thin forwards, kept
// under the names the rest of the editor and its readers know.
class PWKEditor : public QMainWindow {
    Q_OBJECT
public:
    // `once_serving` runs once the level server listens (or has failed to),
    // before the window is built: the program's start-up begins there the work
    // that runs beside the building (fonts, tiles), so that it does not hold up
    // the server's thread on the way to its first answer.
    explicit PWKEditor(const std::function<void()> &once_serving = {});
    // Where editors made from now on serve the level: every interface on port
    // 8000 unless changed. The test harness serves on a free loopback port, so
    // a suite never meets a running editor or itself on port 8000.
    static void serve_new_editors_with(const LevelServer::Options &options);
    ~PWKEditor() override;

    LevelDocument &document() { return *_document; }
    const LevelDocument &document() const { return *_document; }
    // The tool a press paints from now on, as a click on the palette chooses it.
    void choose_tool(CellType tool);
    LevelWidget *canvas() const { return _level_widget; }
    // The level server while it serves, else null.
    const LevelServer *level_server() const { return _http_server.get(); }

private:
    // First, so the fields below can refer into it.
    std::unique_ptr<LevelDocument> _document = std::make_unique<LevelDocument>();

    // --- The level being edited, as the document holds it. ------------------------------
    // The level's width in columns ("width" in level text and the property interface);
    // named apart from QWidget::width(), which is the window's width in pixels.
    // Read-only views: every change goes through the document.
    const int &level_width = _document->level().width();
    const Grid &grid = _document->level().grid();
    const int &bonus_timer_minutes = _document->level().bonus_timer_minutes();
    const int &bonus_timer_seconds = _document->level().bonus_timer_seconds();
    const int &survival_bonus = _document->level().survival_bonus();
    const int &_bunny_count = _document->level().counts().bunnies();
    const int &_crate_count = _document->level().counts().crates();
    const int &_moving_count = _document->level().counts().moving();
    const QString &_current_file = _document->current_file();
    const bool &_saved = _document->saved();
    const bool &_drag_enabled = _document->stroke().active;
    const CellType &_drag_type = _document->stroke().type;
    const int &_last_x = _document->stroke().last_col;
    const int &_last_y = _document->stroke().last_row;

    // The tool a press paints; the palette frames it.
    CellType current_cell_type = BAR;

    LevelWidget *_level_widget = nullptr;
    QMenu *_cloud_menu = nullptr;
    std::unique_ptr<LevelServer> _http_server;
public:

    // --- Editor state. -----------------------------------------------------------------
    Grid _make_grid() const { return _document->level().make_grid(); }
    void _init_grid() { _document->set_up_fresh(); }
    void _width_changed() { _document->apply_width_rule(); }
    int get_property(const QString &key) const { return _document->level().get_property(key); }
    void set_property(const QString &key, int value) { _document->set_property(key, value); }
    void _action_clear() { _document->clear_all(); }
    void _action_clear_fill(CellType fill) { _document->clear_fill(fill); }

    // --- Level text and checks. --------------------------------------------------------
    QString _get_level_text() const { return _document->level().text(); }
    void _load_level_data(const QString &level_data) { _document->load_text(level_data); }
    bool _verify_portals() const { return verify_portals(grid); }
    bool _verify_level();
    QByteArray level_text_for_server() const { return _document->level_text_for_server(); }

    // --- Canvas geometry. --------------------------------------------------------------
    int cell_size() const; // the cell size in use: the stored one, or what fits the screen
    std::pair<int, int> _grid_pos(int mx, int my) const;
    void _repaint_cell(int col, int row);
    // Sizes the window for the stored cell size, or the largest that fits its screen.
    void _update_window_size();
private:
    ScreenFitter *_screen_fitter = nullptr;
public:

    // --- Editing with the mouse and the tool keys. -------------------------------------
    void _connect_events();
    // The canvas's presses, moves and releases on the grid go to the gestures,
    // those on the palette choose the tool.
    void _connect_canvas();
    void _on_key_press(QKeyEvent *event);
    void _on_key_release(QKeyEvent *event);
    CellType _toggle_cell(int col, int row);
    bool _key_area_click(int mx, int my);
    void _repaint_key();

    // --- Menus and file commands. ------------------------------------------------------
    void _build_menus();
    QAction *_add_action(QMenu *menu, const QString &label, std::function<void()> command,
                         const QString &shortcut = QString());
    // Every menu command runs through here. One triggered while a cloud request
    // waits is kept, and runs once the command that made the request has ended.
    void _run_command(const std::function<void()> &command);
private:
    CommandQueue *_commands = nullptr;
public:
    void _action_open();
    void open_file(const QString &path);
    void open_cloud_level(const QString &level_data);
    void _action_open_recent();
    void _action_save();
    void _action_save_as();
    void _action_quit();
    // File › New: a fresh level with no file, once unsaved changes may go.
    void _action_new();
    // Asks "You have unsaved changes. " + `question` when the level is unsaved;
    // true when there is nothing to lose or the answer is Yes.
    bool _may_drop_changes(const QString &question);
    void _action_small_size();
    void _action_normal_size();
    void _action_large_size();
    void _action_fit_to_screen();
    // A level file named from outside the editor (its command line), opened as
    // Open… opens a chosen one, once start-up is over. A name given in bytes
    // that are no text is told as such: it may name a file that is there.
    void open_file_from_outside(const QString &path, FileName name = FileName::Text);
    void _action_edit_width();

    // --- Recent and help commands. -----------------------------------------------------
    void _action_add_to_recent();
    void _action_browse_recent();
    void _action_clear_missing_recent();
    void _action_clear_all_recent();
    void _action_about();
    void _action_tips();

    // --- Level server. -----------------------------------------------------------------
    void _start_server(const std::function<void()> &once_serving = {});
    // Replaces the running server by one with these options and shows how its
    // start ended; false with the system's words in `error` when it failed.
    bool _serve(const LevelServer::Options &options, QString *error = nullptr);
    void _stop_server();
    void _action_testing_help();
private:
    PlayTestStatus *_status_play_test = nullptr; // what the device has, or why it cannot fetch

    // --- Cloud. ------------------------------------------------------------------------
    // This window's client of the cloud server, holding the user id in use.
    CloudClient *cloud_client = nullptr;
public:
    void _update_cloud_menu();
    void set_link_code(const QString &code);
    void save_to_cloud(const QString &level_name);
    void _action_link_to_cloud();
    void _action_copy_to_cloud();
    void _action_add_files_to_cloud();
    void _action_save_to_cloud();
    void _action_browse_cloud();

    // --- Modal dialogs go through this seam; tests replace it. ---------------------------
    DialogSeam &dialogs() { return *_dialogs; }
    void set_dialog_seam(std::unique_ptr<DialogSeam> seam) { _dialogs = std::move(seam); }

    // The saved flag and the current file belong to the document.
    void _set_saved(bool saved) { _document->set_saved(saved); }
    void _set_current_file(const QString &path) { _document->set_current_file(path); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<DialogSeam> _dialogs;

public:
    // --- Crash recovery. ----------------------------------------------------------------
    // While the level is unsaved, a copy of it is kept in `folder` (by default the data
    // folder's "recovery"), written about two seconds after the last change; copies
    // left by editors that did not end normally are offered back once the fresh level
    // is in place. The program turns this on once, after showing the window.
    void start_crash_recovery(const QString &folder = QString());
    // Runs `job` once start-up is over: after the offer of a recovered level when
    // crash recovery is on, else on the next turn of the event loop.
    void after_start_up(std::function<void()> job);
private:
    std::unique_ptr<RecoveryController> _recovery;
    static constexpr int RECOVERY_DELAY_MS = RecoveryController::DELAY_MS;
public:

    // --- Feedback: status bar, title, palette tooltips, keyboard reference, problem cells.
private:
    StatusLines *_status_lines = nullptr; // the status bar: notes above, items below
    StatusText *_status_cell = nullptr;    // "col, row" under the pointer, empty off the grid
    StatusText *_status_tool = nullptr;    // "Brick — b"
    StatusText *_status_problem = nullptr; // what the refused save objected to
    StatusText *_status_size = nullptr;    // a smaller size than the one chosen is shown
    PlacementCounters *_status_counts = nullptr; // the placement counters against their limits
    LevelLimitsItem *_status_level = nullptr;      // width, timer and bonus; double-click edits them
    QAction *_edit_width_action = nullptr;
public:
    void _build_feedback();
    void _update_title();
    void _update_status_tool();
    void _update_status_counts(); // the counters and the width, timer and bonus
    void _on_tooltip(QHelpEvent *event);
    void _show_level_problem();
    void _clear_level_problem();
    void _show_note(const QString &text, int milliseconds);
    void _action_keyboard_shortcuts();

private:
    // --- Live checks: the count in the status bar and the list of problems. ---------------
    LiveChecks *_live_checks = nullptr;
    ProblemsButton *_status_checks = nullptr;
    ProblemsPanel *_problems_panel = nullptr; // made when first shown
public:
    void _build_live_checks();
    void _action_show_problems();

signals:
    // The level checks refused the level; emitted before their warning shows.
    void level_check_failed();
    // A file opened although it did not look like a level; says how.
    void level_file_unlike_a_level(const QString &warning);

    // --- Shapes, fill, eyedropper and Replace All. ---------------------------------------
private:
    // What a press, drag and release on the grid do; _connect_canvas hands them on.
    CanvasGestures *_gestures = nullptr;
    StatusText *_status_gesture = nullptr; // a shape's size, a modifier's hint, a limit reached
public:
    void _build_gestures();
    void _action_replace_all();

    // --- Stamps: Edit › Cut, Copy, Paste, Delete, the mirrors and the empty-cell toggle.
public:
    // Appended to the Edit menu, after Replace All….
    void _build_stamp_actions(QMenu *edit);
private:
    QAction *_skip_empty_action = nullptr; // "Stamp Skips Empty Cells", remembered
public:
    void _action_skip_empty_cells();
    // A tool was chosen in the palette, with a key or the eyedropper: the stamp goes.
    void _tool_chosen();

    // --- Editing with the keyboard alone and the screen reader's view of the canvas.
private:
    CellCursor *_cell_cursor = nullptr;
public:
    void _build_keyboard();
    // Runs a stamp command of the Edit menu, on the keyboard's rectangle too.
    void _stamp_command(void (CanvasGestures::*command)());

    // --- Versions and reload on change. --------------------------------------------------
private:
    // Every save keeps the content it replaces here; tests point it elsewhere.
    LevelVersions _versions;
    // Watches the current file; the bar above the grid asks when it changed
    // under unsaved changes.
    FileWatch *_file_watch = nullptr;
    ChangedOnDiskBar *_changed_bar = nullptr;
public:
    void _build_versions();
    // Appended to the File menu.
    void _action_versions();
    // Keeps what `path` holds before a save writes `text` over it. A failure
    // is one diagnostic line and never stops the save.
    void _keep_version_before_save(const QString &path, const QString &text);
    // The save of `text` to the current file went through.
    void _saved_to_file(const QString &text);

    // --- Undo and redo. ------------------------------------------------------------------
public:
    // Edit menu: Undo and Redo, after a separator.
    void _build_undo_actions(QMenu *edit);
private:
    QAction *_undo_action = nullptr;
    QAction *_redo_action = nullptr;
public:
    // Keys pressed with Ctrl, Alt or Meta belong to the menus: their release picks no
    // tool, even when the modifier was let go first.
    void _note_chord_key(QKeyEvent *event);
    bool _is_chord_release(QKeyEvent *event);
private:
    QList<int> _chord_keys;
public:

    // --- Play from here: the device starts the level at a chosen cell. ---------------------
private:
    // Made with the window, before its level server starts serving through it.
    std::unique_ptr<PlayStartChoice> _play_start;
    QAction *_play_here_action = nullptr;      // Edit › Play from Here
    QAction *_play_from_start_action = nullptr; // Edit › Play from the Start
    StatusText *_status_play_start = nullptr;   // "Device plays from 12, 7", while chosen
    // The cell the pointer is over, or last was over, on the grid; none before
    // it has been over the grid at all.
    std::optional<CellPos> _pointer_cell;
public:
    // Appended to the Edit menu.
    void _build_play_start_actions(QMenu *edit);
    // The status bar's item, the canvas's marker and the tracking of the pointer.
    void _build_play_start_feedback();
    void _action_play_from_here();
    void _action_play_from_the_start();
    void _show_play_start();
    // A word about it in its status bar item for a few seconds, in red when
    // `refused`: the item stays in sight where a message would be cut short.
    void _note_play_start(const QString &text, bool refused);
private:
    QTimer *_play_start_note_timer = nullptr;
public:
    // What Testing Help says about it.
    QString _play_start_help() const;

    // The data stays inside: the rest of the editor goes through the functions
    // above. Tests and benchmarks look inside to see what a designer sees.
    friend class BrowseRecentDialog;
    friend LevelSources pwkeditor::level_server_sources(const PWKEditor &editor);
    friend class BenchCanvas;
    friend class BenchDrag;
    friend class BenchHover;
    friend class BenchRecovery;
    friend class BenchShapes;
    friend class BenchStamps;
    friend class BenchUndo;
    friend class CanvasBench;
    friend class EditorFixture;
    friend class TestCanvas;
    friend class TestCloudCommands;
    friend class TestCommandLine;
    friend class TestCrashRecovery;
    friend class TestDialogLayout;
    friend class TestDialogs;
    friend class TestEditing;
    friend class TestEditorState;
    friend class TestFeedback;
    friend class TestFileCommands;
    friend class TestKeyboardOnly;
    friend class TestKeyboardReturn;
    friend class TestLevelServer;
    friend class TestLevelStatus;
    friend class TestLiveChecks;
    friend class TestMenus;
    friend class TestPalette;
    friend class TestPlayFromHere;
    friend class TestPlayTestStatus;
    friend class TestPrefs;
    friend class TestPwkeditorServer;
    friend class TestQuickClicks;
    friend class TestRecentCommands;
    friend class TestScreenFit;
    friend class TestScreenReader;
    friend class TestShapes;
    friend class TestSpecialFiles;
    friend class TestStamps;
    friend class TestStatusRoom;
    friend class TestUndo;
    friend class TestVersions;
    friend class TestVersionsDisplay;
};


namespace pwkeditor {
// The editor's local IPv4 address as dotted decimal text, "127.0.0.1" without a network.
QString _get_local_ip();
// Each part of a dotted address filled with zeros on the left to three digits.
QString pad_ip_address(const QString &ip);
// What the level server reads from this editor, on the server's own thread.
LevelSources level_server_sources(const PWKEditor &editor);
} // namespace pwkeditor
