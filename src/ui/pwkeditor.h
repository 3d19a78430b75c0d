#pragma once

#include "canvas_geometry.h"
#include "cell_types.h"
#include "dialog_seam.h"
#include "level_commands.h"
#include "recovery_file.h"

#include <QDateTime>
#include <QMainWindow>
#include <QRecursiveMutex>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class CloudClient;
class CommandQueue;
class LevelServer;
class LevelWidget;
class QAction;
class QHelpEvent;
class QLabel;
class QMenu;
class QMouseEvent;
class QKeyEvent;
class QTimer;

// The main window: owner of the level being edited and of every menu command.
// Its state is public so that the canvas, the dialogs and the tests read it
// directly; only the GUI thread changes it.
class PWKEditor : public QMainWindow {
    Q_OBJECT
public:
    PWKEditor();
    ~PWKEditor() override;

    // --- The level being edited. -------------------------------------------------------
    // The level's width in columns ("width" in level text and the property interface);
    // named apart from QWidget::width(), which is the window's width in pixels.
    int level_width = MIN_WIDTH;
    Grid grid{};
    int bonus_timer_minutes = 3;
    int bonus_timer_seconds = 0;
    int survival_bonus = 100;
    CellType current_cell_type = BAR;

    QString _current_file;
    bool _saved = true;
    int _bunny_count = 0;
    int _crate_count = 0;
    int _moving_count = 0;
    bool _drag_enabled = false;
    CellType _drag_type = EMPTY;
    int _last_x = 0;
    int _last_y = 0;
    LevelWidget *_level_widget = nullptr;
    QMenu *_cloud_menu = nullptr;
    std::unique_ptr<LevelServer> _http_server;

    // Held by the GUI thread through every change of the level, and by the level
    // server's thread while it writes the level text, so the server never
    // serves half of a change. Recursive: changes nest (a load runs the width rule).
    mutable QRecursiveMutex _level_mutex;

    // --- Editor state. -----------------------------------------------------------------
    Grid _make_grid() const;
    void _init_grid();
    void _width_changed();
    int get_property(const QString &key) const;
    void set_property(const QString &key, int value);
    void _action_clear();
    void _action_clear_fill(CellType fill);

    // --- Level text and checks. --------------------------------------------------------
    QString _get_level_text() const;
    void _load_level_data(const QString &level_data);
    bool _verify_portals() const;
    bool _verify_level();
    // The level text as UTF-8, safe to call from the level server's thread.
    QByteArray level_text_for_server() const;

    // --- Canvas geometry. --------------------------------------------------------------
    int cell_size() const; // the stored cell size, guarded against undrawable values
    std::pair<int, int> _grid_pos(int mx, int my) const;
    void _repaint_cell(int col, int row);
    void _update_window_size();

    // --- Editing with the mouse and the tool keys. -------------------------------------
    void _connect_events();
    void _on_mouse_press(QMouseEvent *event);
    void _on_mouse_move(QMouseEvent *event);
    void _on_mouse_release(QMouseEvent *event);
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
    CommandQueue *_commands = nullptr;
    void _action_open();
    void open_file(const QString &path);
    void open_cloud_level(const QString &level_data);
    void _action_open_recent();
    void _action_save();
    void _action_save_as();
    void _action_quit();
    void _action_small_size();
    void _action_normal_size();
    void _action_large_size();
    void _action_edit_width();

    // --- Recent and help commands. -----------------------------------------------------
    void _action_add_to_recent();
    void _action_browse_recent();
    void _action_clear_missing_recent();
    void _action_clear_all_recent();
    void _action_about();
    void _action_tips();

    // --- Level server. -----------------------------------------------------------------
    void _start_server();
    void _stop_server();
    void _action_testing_help();

    // --- Cloud. ------------------------------------------------------------------------
    // This window's client of the cloud server, holding the user id in use.
    CloudClient *cloud_client = nullptr;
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

    // --- Change notifications. ----------------------------------------------------------
    // Every write of the saved flag made by the editor goes through here, so whoever shows
    // or acts on it hears of each change.
    void _set_saved(bool saved);

signals:
    // After each change of the level: cells, width, bonus timer, survival bonus, or a load.
    void level_changed();
    // After the saved flag took a new value.
    void saved_changed(bool saved);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void recount_placements();
    std::unique_ptr<DialogSeam> _dialogs;

public:
    // --- Crash recovery. ----------------------------------------------------------------
    // While the level is unsaved, a copy of it is kept in `folder` (by default the data
    // folder's "recovery"), written about two seconds after the last change; copies
    // left by editors that did not end normally are offered back once the fresh level
    // is in place. The program turns this on once, after showing the window.
    void start_crash_recovery(const QString &folder = QString());
    // Offers the newest orphaned copy; the others wait for the next start.
    void _offer_recovery();
    void _recovery_level_changed();
    void _recovery_saved_changed(bool saved);
    void _write_recovery();
    // The window closes normally: the copy is not needed any more.
    void _end_crash_recovery();
    QString _recovery_folder;
    std::unique_ptr<RecoveryWriter> _recovery_writer;
    QTimer *_recovery_timer = nullptr;
    QDateTime _recovery_changed_at;
    static constexpr int RECOVERY_DELAY_MS = 2000;

    // --- Feedback: status bar, title, palette tooltips, keyboard reference, problem cells.
public:
    // The one way the current file changes, so the title follows it.
    void _set_current_file(const QString &path);
    QLabel *_status_cell = nullptr;    // "col, row" under the pointer, empty off the grid
    QLabel *_status_tool = nullptr;    // "Brick — b"
    QLabel *_status_problem = nullptr; // what the refused save objected to
    QLabel *_status_counts = nullptr;  // the placement counters against their limits
    // Cells the last refused save objected to; outlined until the next change of the level.
    std::vector<CellPos> _problem_cells;
    void _build_feedback();
    void _update_title();
    void _update_status_tool();
    void _update_status_counts();
    void _on_hover(QMouseEvent *event);
    void _on_pointer_left();
    void _on_tooltip(QHelpEvent *event);
    void _show_level_problem();
    void _clear_level_problem();
    void _action_keyboard_shortcuts();

signals:
    void current_file_changed(const QString &path);
    // The level checks refused the level; emitted before their warning shows.
    void level_check_failed();

    // --- Undo and redo. ------------------------------------------------------------------
public:
    // Edit menu: Undo and Redo, after a separator.
    void _build_undo_actions(QMenu *edit);
    QAction *_undo_action = nullptr;
    QAction *_redo_action = nullptr;
    // Mouse editing notes each cell before writing it, for the stroke's history step.
    void _note_cell(int col, int row) { _history->note_cell(col, row); }
    // Keys pressed with Ctrl, Alt or Meta belong to the menus: their release picks no
    // tool, even when the modifier was let go first.
    void _note_chord_key(QKeyEvent *event);
    bool _is_chord_release(QKeyEvent *event);
    QList<int> _chord_keys;
    // The history of the level's changes; Undo and Redo walk it.
    std::unique_ptr<LevelHistory> _history = std::make_unique<LevelHistory>(*this);
};

struct LevelSources;

namespace pwkeditor {
// The editor's local IPv4 address as dotted decimal text, "127.0.0.1" without a network.
QString _get_local_ip();
// Each part of a dotted address filled with zeros on the left to three digits.
QString pad_ip_address(const QString &ip);
// What the level server reads from this editor, on the server's own thread.
LevelSources level_server_sources(const PWKEditor &editor);
} // namespace pwkeditor
