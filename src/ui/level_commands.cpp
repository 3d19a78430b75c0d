/*
 * Turns level edits into undo steps and keeps the level's saved flag in step with the undo stack.
 * An outermost LevelStep locks the host's mutex and snapshots the grid, facts and saved flag; its
 * destructor diffs them into a LevelChangeCommand, pushes it, and announces the change after
 * unlocking. Commands sharing a stroke serial merge into one step. LevelHistory follows the
 * stack's index and clean state and tells the host whether the level matches its file.
 */
#include "level_commands.h"


#include <algorithm>

namespace {

// Undoes LevelStep's column-major packing, pos = col × GRID_HEIGHT + row: the quotient is the
// column, the remainder the row.
CellPos position_of(quint16 pos)
{
    return {pos / GRID_HEIGHT, pos % GRID_HEIGHT};
}

} // namespace

// --- LevelFacts --------------------------------------------------------------------------

LevelFacts LevelFacts::of(const LevelHost &host)
{
    // Every fact besides the grid, with the host's file, so an undo restores what a step changed
    // outside the cells.
    const LevelModel &level = host.level();
    return {level.width,         level.bonus_timer_minutes, level.bonus_timer_seconds,
            level.survival_bonus, level.bunny_count,         level.crate_count,
            level.moving_count,  host.current_file()};
}

void LevelFacts::apply_to(LevelHost &host) const
{
    LevelModel &level = host.level();
    level.width = width;
    level.bonus_timer_minutes = minutes;
    level.bonus_timer_seconds = seconds;
    level.survival_bonus = bonus;
    level.bunny_count = bunnies;
    level.crate_count = crates;
    level.moving_count = moving;
    host.set_current_file(current_file);
}

// --- LevelChangeCommand ------------------------------------------------------------------

LevelChangeCommand::LevelChangeCommand(LevelHost &host, const QString &name,
                                       std::vector<CellChange> cells, const LevelFacts &before,
                                       const LevelFacts &after, bool whole, int stroke,
                                       bool before_saved, int created_at)
    : QUndoCommand(name),
      _host(host),
      _cells(std::move(cells)),
      _before(before),
      _after(after),
      _whole(whole),
      _stroke(stroke),
      _before_saved(before_saved),
      _created_at(created_at)
{
    // Trimmed because approximate_bytes counts capacity for as long as the command stays on the
    // stack.
    _cells.shrink_to_fit();
}

void LevelChangeCommand::undo()
{
    apply(false);
}

void LevelChangeCommand::redo()
{
    // QUndoStack::push calls redo at once, and a step pushes only after the level already holds
    // the change, so while _pending_first_redo is set a redo does nothing once and clears it.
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
        // A linear search per incoming cell; for example EMPTY→BRICK then BRICK→EMPTY leaves one
        // change, EMPTY→EMPTY.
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
    // A command marked obsolete is removed by QUndoStack once the merge returns, so the stroke
    // leaves no step.
    setObsolete(nothing);
    return true;
}

void LevelChangeCommand::apply(bool forward)
{
    LevelChange change;
    {
        // Held while grid and facts change, so no reader sees them half restored.
        const std::lock_guard<std::recursive_mutex> lock(_host.mutex());
        Grid &grid = _host.level().grid;
        change.cells.reserve(_cells.size());
        for (const CellChange &c : _cells) {
            const CellPos at = position_of(c.pos);
            grid[at.col][at.row] = CellType(forward ? c.after : c.before);
            change.cells.push_back(at);
        }
        (forward ? _after : _before).apply_to(_host);
        // The stroke, if one is under way, was made on the level that is now gone.
        _host.end_stroke();
        _host.advance_revision();
    }
    // Flagged whole, or a width that differs, tells listeners the whole level changed; the
    // announcement follows the lock's release.
    change.whole = _whole || _before.width != _after.width;
    _host.announce(change);
}

std::size_t LevelChangeCommand::approximate_bytes() const
{
    auto string_bytes = [](const QString &s) {
        // A string sharing its data with another counts nothing, so shared text is not counted per
        // command.
        return s.isDetached() ? std::size_t(s.capacity()) * sizeof(QChar) : std::size_t(0);
    };
    // The command, Qt's private part of it (texts, children list, flags), the cells.
    return sizeof(*this) + 64 + _cells.capacity() * sizeof(CellChange) + string_bytes(text())
        + string_bytes(_before.current_file) + string_bytes(_after.current_file);
}

// --- LevelHistory ------------------------------------------------------------------------

LevelHistory::LevelHistory(LevelHost &host) : _host(host)
{
    _stack.setUndoLimit(UNDO_LIMIT);
    // Moving through the history or changing the clean state can each change whether the level
    // matches its file; the stack as context ends the connections with it.
    QObject::connect(&_stack, &QUndoStack::indexChanged, &_stack, [this] { sync_saved(); });
    QObject::connect(&_stack, &QUndoStack::cleanChanged, &_stack, [this] { sync_saved(); });
}

LevelHistory::~LevelHistory()
{
    // The stack empties itself on destruction; the host must not hear of it.
    _stack.blockSignals(true);
}

bool LevelHistory::take_saved(bool saved)
{
    // Called back by the host while sync_saved tells it the flag: ignored, so the report does not
    // reset the stack.
    if (_syncing)
        return false;
    // Kept for the open step, whose end applies it after pushing; true says it was held back.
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
    // Stamps when this file's state was last stated, on the clock commands are created by, for
    // saved_at_index to judge against.
    _file_marks[_host.current_file()] = ++_clock;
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
    // The command at index is the step just undone: whether its before state was saved, given the
    // file marks, decides the flag.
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
    // Lets take_saved ignore calls the host makes back while hearing the flag.
    _syncing = true;
    _host.set_saved(saved_at_index());
    _syncing = false;
}

// --- LevelStep ---------------------------------------------------------------------------

LevelStep::LevelStep(LevelHost &host, Kind kind, const QString &name)
    : _host(host), _history(host.history()), _kind(kind), _name(name)
{
    // A step opened inside another adds nothing: the outermost one records and pushes all their
    // changes.
    if (_history._open_step)
        return;
    _outer = true;
    // Held for the step's whole life, until its destructor unlocks it, so the snapshot and the
    // edits within are one.
    _lock = std::unique_lock<std::recursive_mutex>(host.mutex());
    _history._open_step = this;
    // Each stroke start takes a new serial, so its steps merge with each other but not with the
    // stroke before.
    if (kind == StrokeStart)
        ++_history._stroke_serial;
    _before = LevelFacts::of(host);
    _before_saved = host.saved();
    _before_grid = host.level().grid;
}

LevelStep::~LevelStep()
{
    if (!_outer)
        return;
    _history._open_step = nullptr;

    const Grid &grid = _host.level().grid;
    std::vector<CellChange> cells;
    LevelChange change;
    // Each changed cell is packed as col × GRID_HEIGHT + row with its old and new kinds as bytes,
    // as position_of reads them.
    for (int col = 0; col < GRID_WIDTH; ++col) {
        for (int row = 0; row < GRID_HEIGHT; ++row) {
            const CellType was = _before_grid[col][row];
            const CellType now = grid[col][row];
            if (was == now)
                continue;
            cells.push_back({quint16(col * GRID_HEIGHT + row), quint8(was), quint8(now)});
            change.cells.push_back({col, row});
        }
    }
    const LevelFacts after = LevelFacts::of(_host);
    QUndoStack &stack = _history._stack;
    const bool changed = !cells.empty() || after != _before;
    change.whole = whole() || after.width != _before.width;

    ++_history._hold_sync;
    // Compared after the push: a command merged into the stroke's previous one leaves the index as
    // it was.
    const int index_before = stack.index();
    if (changed && _kind != Untracked) {
        QString name = _name;
        if (stroke())
            name = _host.stroke().type == EMPTY ? QStringLiteral("Erase")
                                                     : QStringLiteral("Paint");
        stack.push(new LevelChangeCommand(_host, name, std::move(cells), _before, after,
                                          change.whole, stroke() ? _history._stroke_serial : 0,
                                          _before_saved, ++_history._clock));
    }
    const bool pushed = stack.index() != index_before;
    if (_saved_request == true) {
        // A load: the level is now the one in its file.
        stack.setClean();
    } else if (_saved_request == false && !pushed) {
        // A press that changed nothing still counts as an edit of this level.
        if (stack.isClean())
            stack.resetClean();
        _history._file_marks[_host.current_file()] = ++_history._clock;
    } else if (_kind == WholeKeepingSaved && pushed && _before_saved) {
        stack.setClean();
    }
    --_history._hold_sync;
    const bool announced = changed || whole();
    if (announced)
        _host.advance_revision();
    _lock.unlock();

    // Shown once complete: the level server and the watchers never see half of it.
    if (announced)
        _host.announce(change);
    // Forced after a saved request, as the index and clean state may look unchanged while the flag
    // must follow it.
    _history.sync_saved(_saved_request.has_value());
}

// The undo step's name for clearing with `fill`; any other kind gets plain Clear.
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
