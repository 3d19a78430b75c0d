#include "level_commands.h"

#include "canvas_geometry.h"
#include "level_widget.h"
#include "pwkeditor.h"

#include <algorithm>

namespace {

CellType &cell_at(PWKEditor &editor, int pos)
{
    return editor.grid[pos / GRID_HEIGHT][pos % GRID_HEIGHT];
}

} // namespace

// --- LevelFacts --------------------------------------------------------------------------

LevelFacts LevelFacts::of(const PWKEditor &editor)
{
    return {editor.level_width,    editor.bonus_timer_minutes, editor.bonus_timer_seconds,
            editor.survival_bonus, editor._bunny_count,        editor._crate_count,
            editor._moving_count,  editor._current_file};
}

void LevelFacts::apply_to(PWKEditor &editor) const
{
    editor.level_width = width;
    editor.bonus_timer_minutes = minutes;
    editor.bonus_timer_seconds = seconds;
    editor.survival_bonus = bonus;
    editor._bunny_count = bunnies;
    editor._crate_count = crates;
    editor._moving_count = moving;
    editor._set_current_file(current_file);
}

// --- LevelChangeCommand ------------------------------------------------------------------

LevelChangeCommand::LevelChangeCommand(PWKEditor &editor, const QString &name,
                                       std::vector<CellChange> cells, const LevelFacts &before,
                                       const LevelFacts &after, Repaint repaint, int stroke,
                                       bool before_saved, int created_at)
    : QUndoCommand(name),
      _editor(editor),
      _cells(std::move(cells)),
      _before(before),
      _after(after),
      _repaint(repaint),
      _stroke(stroke),
      _before_saved(before_saved),
      _created_at(created_at)
{
    _cells.shrink_to_fit();
}

void LevelChangeCommand::undo()
{
    apply(false);
}

void LevelChangeCommand::redo()
{
    if (_pending_first_redo) {
        _pending_first_redo = false;
        return;
    }
    apply(true);
}

bool LevelChangeCommand::mergeWith(const QUndoCommand *other)
{
    const auto *more = static_cast<const LevelChangeCommand *>(other);
    if (more->_stroke != _stroke)
        return false;
    // A cell touched again keeps its first "before" and takes the latest "after".
    for (const CellChange &change : more->_cells) {
        auto same = std::find_if(_cells.begin(), _cells.end(),
                                 [&](const CellChange &c) { return c.pos == change.pos; });
        if (same != _cells.end())
            same->after = change.after;
        else
            _cells.push_back(change);
    }
    _after = more->_after;
    if (more->text() != text())
        setText(more->text());
    // A stroke that put everything back (the bear dragged home) is no step at all.
    const bool nothing = _before == _after
        && std::all_of(_cells.begin(), _cells.end(),
                       [](const CellChange &c) { return c.before == c.after; });
    setObsolete(nothing);
    return true;
}

void LevelChangeCommand::apply(bool forward)
{
    PWKEditor &e = _editor;
    QMutexLocker locker(&e._level_mutex);
    int min_col = GRID_WIDTH, max_col = -1, min_row = GRID_HEIGHT, max_row = -1;
    for (const CellChange &change : _cells) {
        cell_at(e, change.pos) = CellType(forward ? change.after : change.before);
        const int col = change.pos / GRID_HEIGHT;
        const int row = change.pos % GRID_HEIGHT;
        min_col = std::min(min_col, col);
        max_col = std::max(max_col, col);
        min_row = std::min(min_row, row);
        max_row = std::max(max_row, row);
    }
    const LevelFacts &facts = forward ? _after : _before;
    facts.apply_to(e);
    // The stroke, if one is under way, was made on the level that is now gone.
    e._drag_enabled = false;

    if (e._level_widget) {
        // A few cells repaint one by one; a long stroke repaints the box around it.
        constexpr std::size_t one_by_one = 64;
        if (_repaint == Repaint::Canvas || _before.width != _after.width) {
            e._level_widget->update();
        } else if (_cells.size() <= one_by_one) {
            for (const CellChange &change : _cells)
                e._repaint_cell(change.pos / GRID_HEIGHT, change.pos % GRID_HEIGHT);
        } else if (max_col >= 0) {
            const int cs = e.cell_size();
            e._level_widget->update(cell_rect(min_col, min_row, cs)
                                        .united(cell_rect(max_col, max_row, cs)));
        }
    }
    emit e.level_changed();
}

std::size_t LevelChangeCommand::approximate_bytes() const
{
    auto string_bytes = [](const QString &s) {
        return s.isDetached() ? std::size_t(s.capacity()) * sizeof(QChar) : std::size_t(0);
    };
    // The command, Qt's private part of it (texts, children list, flags), the cells.
    return sizeof(*this) + 64 + _cells.capacity() * sizeof(CellChange) + string_bytes(text())
        + string_bytes(_before.current_file) + string_bytes(_after.current_file);
}

// --- LevelHistory ------------------------------------------------------------------------

LevelHistory::LevelHistory(PWKEditor &editor) : _editor(editor)
{
    _stack.setUndoLimit(UNDO_LIMIT);
    QObject::connect(&_stack, &QUndoStack::indexChanged, &_stack, [this] { sync_saved(); });
    QObject::connect(&_stack, &QUndoStack::cleanChanged, &_stack, [this] { sync_saved(); });
}

LevelHistory::~LevelHistory()
{
    // The stack empties itself on destruction; the editor must not hear of it.
    _stack.blockSignals(true);
}

void LevelHistory::note_cell(int col, int row)
{
    if (_open_step)
        _open_step->note_cell(col, row);
}

bool LevelHistory::take_saved(bool saved)
{
    if (_syncing)
        return false;
    if (_open_step) {
        _open_step->_saved_request = saved;
        return true;
    }
    // A save (or a statement that the level differs from its file) from outside.
    ++_hold_sync;
    if (saved)
        _stack.setClean();
    else if (_stack.isClean())
        _stack.resetClean();
    _file_marks[_editor._current_file] = ++_clock;
    --_hold_sync;
    _last_index = _stack.index();
    _last_clean = _stack.isClean();
    return false;
}

bool LevelHistory::saved_at_index() const
{
    if (_stack.isClean())
        return true;
    // Undoing a load or a clear brings back the level it replaced, saved or not.
    const int index = _stack.index();
    if (index >= _stack.count())
        return false;
    const auto *next = static_cast<const LevelChangeCommand *>(_stack.command(index));
    return next->before_was_saved(_file_marks);
}

void LevelHistory::sync_saved(bool force)
{
    if (_hold_sync > 0)
        return;
    const int index = _stack.index();
    const bool clean = _stack.isClean();
    // A drag step merged into its stroke moves nothing and leaves the flag alone.
    if (!force && index == _last_index && clean == _last_clean)
        return;
    _last_index = index;
    _last_clean = clean;
    _syncing = true;
    _editor._set_saved(saved_at_index());
    _syncing = false;
}

// --- LevelStep ---------------------------------------------------------------------------

LevelStep::LevelStep(PWKEditor &editor, Kind kind, const QString &name)
    : _editor(editor), _history(*editor._history), _lock(&editor._level_mutex), _kind(kind),
      _name(name)
{
    if (_history._open_step)
        return;
    _outer = true;
    _history._open_step = this;
    if (kind == StrokeStart)
        ++_history._stroke_serial;
    _before = LevelFacts::of(editor);
    _before_saved = editor._saved;
    if (kind == Whole || kind == WholeKeepingSaved)
        _before_grid = std::make_unique<Grid>(editor.grid);
}

void LevelStep::note_cell(int col, int row)
{
    if (_before_grid)
        return;
    const auto pos = quint16(col * GRID_HEIGHT + row);
    for (const CellChange &c : _noted)
        if (c.pos == pos)
            return;
    _noted.push_back({pos, quint8(_editor.grid[col][row]), 0});
}

LevelStep::~LevelStep()
{
    if (!_outer)
        return;
    _history._open_step = nullptr;

    std::vector<CellChange> cells;
    if (_before_grid) {
        for (int col = 0; col < GRID_WIDTH; ++col) {
            for (int row = 0; row < GRID_HEIGHT; ++row) {
                const CellType was = (*_before_grid)[col][row];
                const CellType now = _editor.grid[col][row];
                if (was != now)
                    cells.push_back({quint16(col * GRID_HEIGHT + row), quint8(was), quint8(now)});
            }
        }
    } else {
        for (CellChange c : _noted) {
            c.after = quint8(_editor.grid[c.pos / GRID_HEIGHT][c.pos % GRID_HEIGHT]);
            if (c.after != c.before)
                cells.push_back(c);
        }
    }
    const LevelFacts after = LevelFacts::of(_editor);
    QUndoStack &stack = _history._stack;
    const bool changed = !cells.empty() || after != _before;

    ++_history._hold_sync;
    const int index_before = stack.index();
    if (changed) {
        const bool stroke = _kind == StrokeStart || _kind == StrokeMore;
        QString name = _name;
        if (stroke)
            name = _editor._drag_type == EMPTY ? QStringLiteral("Erase") : QStringLiteral("Paint");
        stack.push(new LevelChangeCommand(
            _editor, name, std::move(cells), _before, after,
            stroke ? LevelChangeCommand::Repaint::Cells : LevelChangeCommand::Repaint::Canvas,
            stroke ? _history._stroke_serial : 0, _before_saved, ++_history._clock));
    }
    const bool pushed = stack.index() != index_before;
    if (_saved_request == true) {
        // A load: the level is now the one in its file.
        stack.setClean();
    } else if (_saved_request == false && !pushed) {
        // A press that changed nothing still counts as an edit of this level.
        if (stack.isClean())
            stack.resetClean();
        _history._file_marks[_editor._current_file] = ++_history._clock;
    } else if (_kind == WholeKeepingSaved && pushed && _before_saved) {
        stack.setClean();
    }
    --_history._hold_sync;
    _history.sync_saved(_saved_request.has_value());
}

QString clear_step_name(CellType fill)
{
    switch (fill) {
    case BRICK:
        return QStringLiteral("Clear with blocks");
    case SOLID_BRICK:
        return QStringLiteral("Clear with solid blocks");
    case LADDER:
        return QStringLiteral("Clear with ladders");
    case BAR:
        return QStringLiteral("Clear with bars");
    default:
        return QStringLiteral("Clear");
    }
}
