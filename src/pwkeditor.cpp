/*
 * Runs the editor's main window: it holds the level grid, its width and its bonus settings, and
 * keeps them consistent under _level_mutex so that level_text_for_server can read them from the
 * server's thread. The constructor builds the canvas, menus and server, then defers _init_grid
 * until the event loop runs. Every change of width, whether from a load, a property change or a
 * reset, ends in _width_changed, which reshapes the columns and recounts the placements. Several
 * methods lock the mutex and then call others that lock it again on the same thread, so
 * _level_mutex must allow recursive locking.
 */
#include "pwkeditor.h"

#include "cloud_service.h"
#include "level_checks.h"
#include "level_server.h"
#include "level_text.h"
#include "level_widget.h"
#include "prefs.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

PWKEditor::PWKEditor()
{
    setWindowTitle(QStringLiteral("Plumwick Level Editor"));
    // Created before any warning or question, since _verify_level and closeEvent both reach it
    // through dialogs().
    _dialogs = std::make_unique<DialogSeam>();
    prefs::init();
    cloud_service::init();

    // The fields keep their declared initial values; the grid follows the width.
    grid = _make_grid();

    _level_widget = new LevelWidget(this, false, this);
    _level_widget->setFocusPolicy(Qt::StrongFocus);
    setCentralWidget(_level_widget);

    _build_menus();
    _connect_events();
    _update_window_size();

    // Clears any server first, so _start_server always begins without one.
    _http_server.reset();
    _start_server();

    // A zero-delay single shot runs only once the event loop is running, after the constructor has
    // returned and the window is fully built.
    QTimer::singleShot(0, this, &PWKEditor::_init_grid);
}

PWKEditor::~PWKEditor()
{
    // closeEvent stops the server first, so this call may find it already stopped.
    _stop_server();
}

Grid PWKEditor::_make_grid() const
{
    Grid g;
    for (int col = 0; col < GRID_WIDTH; ++col)
        g[col].fill(col < level_width ? EMPTY : BLANK);
    return g;
}

void PWKEditor::_init_grid()
{
    QMutexLocker locker(&_level_mutex);
    level_width = MIN_WIDTH;
    grid = _make_grid();
    grid[10][10] = DOOR;
    grid[14][10] = BEAR;
    _bunny_count = 0;
    _crate_count = 0;
    _moving_count = 0;
    _width_changed();
}

void PWKEditor::recount_placements()
{
    _bunny_count = 0;
    _crate_count = 0;
    _moving_count = 0;
    for (const GridColumn &col : grid) {
        for (CellType c : col) {
            // Each is_ test adds 1 when it holds and 0 otherwise, so a cell of several counted
            // kinds is counted under each of them.
            _bunny_count += is_bunny(c);
            _crate_count += is_crate(c);
            _moving_count += is_moving(c);
        }
    }
}

void PWKEditor::_width_changed()
{
    QMutexLocker locker(&_level_mutex);
    // Starts at MIN_WIDTH because level_width is never below it, so the columns before it are
    // always inside the level and are left as they are.
    for (int col = MIN_WIDTH; col < GRID_WIDTH; ++col) {
        for (int row = 0; row < GRID_HEIGHT; ++row) {
            CellType &cell = grid[col][row];
            if (col < level_width) {
                // Columns that have come inside the level turn from BLANK to EMPTY, while placed
                // cells keep their contents.
                if (cell == BLANK)
                    cell = EMPTY;
            } else {
                // Narrowing the level wipes every cell beyond the new width, and whatever they
                // held is lost.
                cell = BLANK;
            }
        }
    }
    // The wiped cells may have held bunnies, crates or moving things, so the counts are rebuilt
    // from the whole grid.
    recount_placements();
    if (_level_widget)
        _level_widget->update();
}

int PWKEditor::get_property(const QString &key) const
{
    if (key == u"width")
        return level_width;
    if (key == u"bonusTimerMinutes")
        return bonus_timer_minutes;
    if (key == u"bonusTimerSeconds")
        return bonus_timer_seconds;
    if (key == u"survivalBonus")
        return survival_bonus;
    // An unknown key gives 0, which cannot be told apart from a real value of 0.
    return 0;
}

void PWKEditor::set_property(const QString &key, int value)
{
    QMutexLocker locker(&_level_mutex);
    if (key == u"width") {
        // Out-of-range widths are pulled to the nearest bound, so a value below MIN_WIDTH gives
        // MIN_WIDTH; the minutes are not clamped, and unknown keys change nothing.
        level_width = std::clamp(value, MIN_WIDTH, GRID_WIDTH);
        if (_level_widget)
            _level_widget->update();
        _width_changed();
    } else if (key == u"bonusTimerMinutes") {
        bonus_timer_minutes = value;
    } else if (key == u"bonusTimerSeconds") {
        bonus_timer_seconds = std::clamp(value, 0, 59);
    } else if (key == u"survivalBonus") {
        survival_bonus = std::clamp(value, 100, 1500);
    }
}

void PWKEditor::_action_clear()
{
    QMutexLocker locker(&_level_mutex);
    _init_grid();
    _current_file.clear();
}

void PWKEditor::_action_clear_fill(CellType fill)
{
    QMutexLocker locker(&_level_mutex);
    _init_grid();
    // Only EMPTY cells inside the width take the fill, so the BLANK columns and the door and bear
    // placed by _init_grid remain.
    for (GridColumn &col : grid)
        for (CellType &cell : col)
            if (cell == EMPTY)
                cell = fill;
    // The fill kind may itself be counted, so the counts are rebuilt after filling.
    recount_placements();
    if (_level_widget)
        _level_widget->update();
    _saved = false;
    _current_file.clear();
}

QString PWKEditor::_get_level_text() const
{
    return write_level_text(grid, bonus_timer_minutes, bonus_timer_seconds, survival_bonus);
}

QByteArray PWKEditor::level_text_for_server() const
{
    QMutexLocker locker(&_level_mutex);
    // Holds the lock so that the server's thread never reads a grid in the middle of an edit.
    return _get_level_text().toUtf8();
}

void PWKEditor::_load_level_data(const QString &level_data)
{
    // Parses the text before locking, so the lock is held only while the fields are assigned.
    const LevelData level = read_level_text(level_data);
    QMutexLocker locker(&_level_mutex);
    grid = level.grid;
    level_width = level.width;
    bonus_timer_minutes = level.bonus_timer_minutes;
    bonus_timer_seconds = level.bonus_timer_seconds;
    survival_bonus = level.survival_bonus;
    // Puts the loaded grid into the same shape as the loaded width and refreshes the counts.
    _width_changed();
    _saved = true;
}

bool PWKEditor::_verify_portals() const
{
    return verify_portals(grid);
}

bool PWKEditor::_verify_level()
{
    const LevelCheck check = check_level(grid);
    if (check == LevelCheck::Ok)
        return true;
    // On any failed check, shows the check's own message and reports false.
    dialogs().warning(this, QStringLiteral("Invalid Level"), level_check_message(check));
    return false;
}

int PWKEditor::cell_size() const
{
    return drawable_cell_size(prefs::get_cell_size());
}

std::pair<int, int> PWKEditor::_grid_pos(int mx, int my) const
{
    const CellPos pos = grid_pos(mx, my, cell_size());
    return {pos.col, pos.row};
}

void PWKEditor::_repaint_cell(int col, int row)
{
    _level_widget->update(cell_rect(col, row, cell_size()));
}

void PWKEditor::_update_window_size()
{
    const int cs = cell_size();
    // Fixes the canvas to the size that the cell size gives, then fixes the window to its size
    // hint, so the user cannot resize it.
    _level_widget->setFixedSize(editor_canvas_size(cs));
    adjustSize();
    setFixedSize(sizeHint());
}

bool PWKEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _level_widget) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            _on_mouse_press(static_cast<QMouseEvent *>(event));
            // Returning true consumes the event, so the canvas widget never sees its own mouse and
            // key input.
            return true;
        case QEvent::MouseMove:
            _on_mouse_move(static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::MouseButtonRelease:
            _on_mouse_release(static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::KeyPress:
            _on_key_press(static_cast<QKeyEvent *>(event));
            return true;
        case QEvent::KeyRelease:
            _on_key_release(static_cast<QKeyEvent *>(event));
            return true;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void PWKEditor::closeEvent(QCloseEvent *event)
{
    if (!_saved) {
        const auto answer = dialogs().question(
            this, QStringLiteral("Unsaved changes"),
            QStringLiteral("You have unsaved changes. Quit anyway?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            // Ignoring the event cancels the close.
            event->ignore();
            return;
        }
    }
    _stop_server();
    event->accept();
}
