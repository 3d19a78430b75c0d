// The level itself: its state, its text, its checks, and loading it from a file.
// Everything else in the editor calls into this file; it calls none of them.
#include "pwkeditor.h"

#include "canvas_geometry.h"
#include "level_checks.h"
#include "level_file_check.h"
#include "level_text.h"
#include "level_widget.h"
#include "prefs.h"
#include "utf8_text.h"

#include <QFileInfo>

#include <algorithm>

// Columns left of level_width start EMPTY and the rest BLANK: with level_width 29, columns 0 to 28
// are EMPTY and column 29 onward BLANK.
Grid PWKEditor::_make_grid() const
{
    Grid g;
    for (int col = 0; col < GRID_WIDTH; ++col)
        g[col].fill(col < level_width ? EMPTY : BLANK);
    return g;
}

// Resets to the narrowest level with a door at column 10, row 10 and a bear at column 14, row 10;
// _width_changed then recounts and announces it. _width_changed locks again, and _action_clear
// already holds the lock, so _level_mutex must let one thread lock it more than once.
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

// Walks every cell, BLANK columns included, adding each true predicate as 1; it neither locks nor
// emits, so callers do both.
void PWKEditor::recount_placements()
{
    _bunny_count = 0;
    _crate_count = 0;
    _moving_count = 0;
    for (const GridColumn &col : grid) {
        for (CellType c : col) {
            _bunny_count += is_bunny(c);
            _crate_count += is_crate(c);
            _moving_count += is_moving(c);
        }
    }
}

// Starts at MIN_WIDTH, below which set_property never lets the width fall. Inside the width only
// BLANK turns EMPTY; past it every cell becomes BLANK, so narrowing from 29 to 25 loses columns 25
// to 28, and widening again brings them back EMPTY.
void PWKEditor::_width_changed()
{
    QMutexLocker locker(&_level_mutex);
    for (int col = MIN_WIDTH; col < GRID_WIDTH; ++col) {
        for (int row = 0; row < GRID_HEIGHT; ++row) {
            CellType &cell = grid[col][row];
            if (col < level_width) {
                if (cell == BLANK)
                    cell = EMPTY;
            } else {
                cell = BLANK;
            }
        }
    }
    recount_placements();
    if (_level_widget)
        _level_widget->update();
    emit level_changed();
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
    return 0;
}

// Seconds are clamped, not carried: 75 becomes 59 and the minutes stay as they are. Minutes take
// any value, and an unknown key returns without emitting level_changed.
void PWKEditor::set_property(const QString &key, int value)
{
    QMutexLocker locker(&_level_mutex);
    if (key == u"width") {
        level_width = std::clamp(value, MIN_WIDTH, GRID_WIDTH);
        if (_level_widget)
            _level_widget->update();
        _width_changed(); // tells of the change itself
        return;
    }
    if (key == u"bonusTimerMinutes") {
        bonus_timer_minutes = value;
    } else if (key == u"bonusTimerSeconds") {
        bonus_timer_seconds = std::clamp(value, 0, 59);
    } else if (key == u"survivalBonus") {
        survival_bonus = std::clamp(value, 100, 1500);
    } else {
        return;
    }
    emit level_changed();
}

// Unlike _action_clear_fill this never calls _set_saved(false); its step's kind is
// WholeKeepingSaved.
void PWKEditor::_action_clear()
{
    const LevelStep step(*this, LevelStep::WholeKeepingSaved, QStringLiteral("Clear All"));
    QMutexLocker locker(&_level_mutex);
    _init_grid();
    _set_current_file(QString());
}

void PWKEditor::_action_clear_fill(CellType fill)
{
    const LevelStep step(*this, LevelStep::Whole, clear_step_name(fill));
    QMutexLocker locker(&_level_mutex);
    _init_grid();
    // Only EMPTY cells take the fill, so the door, the bear and the BLANK columns past the width
    // stay; _init_grid already emitted level_changed once, and this emits again after the fill.
    for (GridColumn &col : grid)
        for (CellType &cell : col)
            if (cell == EMPTY)
                cell = fill;
    recount_placements();
    if (_level_widget)
        _level_widget->update();
    emit level_changed();
    _set_saved(false);
    _set_current_file(QString());
}

QString PWKEditor::_get_level_text() const
{
    return write_level_text(grid, bonus_timer_minutes, bonus_timer_seconds, survival_bonus);
}

QByteArray PWKEditor::level_text_for_server() const
{
    // _get_level_text takes no lock; this holds _level_mutex while the text is written.
    QMutexLocker locker(&_level_mutex);
    return _get_level_text().toUtf8();
}

void PWKEditor::_load_level_data(const QString &level_data)
{
    // Parsed before the step and the lock are taken. _width_changed then sets each column against
    // the file's width, and _set_saved(true) marks the result as matching its source.
    const LevelData level = read_level_text(level_data);
    const LevelStep step(*this, LevelStep::Whole, QStringLiteral("Load Level"));
    QMutexLocker locker(&_level_mutex);
    grid = level.grid;
    level_width = level.width;
    bonus_timer_minutes = level.bonus_timer_minutes;
    bonus_timer_seconds = level.bonus_timer_seconds;
    survival_bonus = level.survival_bonus;
    _width_changed();
    _set_saved(true);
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
    // Emitted before the modal warning, so the status bar names the problem and marks its cells
    // while the dialog is up.
    emit level_check_failed();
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

void PWKEditor::open_file(const QString &path)
{
    const TextFileResult file = read_text_file(path);
    // A file that cannot be read leaves the level, the current file and the recent list as they
    // were.
    if (!file.ok) {
        dialogs().warning(this, QStringLiteral("Error"), open_error_message(file.error));
        return;
    }
    {
        // One step with the current file, so undoing it brings back the file as well.
        const LevelStep step(*this, LevelStep::Whole,
                             QStringLiteral("Open %1").arg(QFileInfo(path).fileName()));
        _load_level_data(file.text);
        _set_current_file(path);
    }
    prefs::add_to_recent(path);
}

void PWKEditor::open_cloud_level(const QString &level_data)
{
    const LevelStep step(*this, LevelStep::Whole, QStringLiteral("Open Cloud Level"));
    _load_level_data(level_data);
    // Emptied so the title drops the old file's name and the cloud level is not tied to that file.
    _set_current_file(QString());
}

void PWKEditor::_set_current_file(const QString &path)
{
    if (_current_file == path)
        return;
    _current_file = path;
    emit current_file_changed(path);
}
