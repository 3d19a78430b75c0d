#include "level_document.h"

namespace {

// What Undo calls a stroke: what its press put.
QString stroke_step_name(CellType painted)
{
    return painted == EMPTY ? QStringLiteral("Erase") : QStringLiteral("Paint");
}

} // namespace

LevelDocument::LevelDocument(QObject *parent) : QObject(parent)
{
    // A new document holds the fresh level from the start, so the level server's
    // first answer is that level; it is no step anybody could undo.
    _level.set_up_fresh();
    _file.baseline = std::make_shared<const LevelModel>(_level);
    _stack.setUndoLimit(UNDO_LIMIT);
}

LevelDocument::~LevelDocument()
{
    // The stack empties itself on destruction; nobody must hear of it.
    _stack.blockSignals(true);
}

void LevelDocument::update_saved()
{
    const bool saved = !_file.marked && _level == *_file.baseline;
    if (saved == _saved)
        return;
    _saved = saved;
    emit saved_changed(saved);
}

void LevelDocument::take_file(FileState file)
{
    std::shared_ptr<const LevelModel> previous = std::move(_file.baseline);
    _file = std::move(file);
    if (_file.baseline)
        return;
    // A marked level is unsaved whatever its baseline: no copy of the level is
    // made for it, so a run of clears costs no level a step.
    _file.baseline = _file.marked && previous ? std::move(previous)
                                              : std::make_shared<const LevelModel>(_level);
}

void LevelDocument::set_file(FileState file)
{
    const bool moved = file.path != _file.path;
    {
        const std::lock_guard<std::recursive_mutex> lock(_mutex);
        take_file(std::move(file));
            }
    if (moved)
        emit current_file_changed(_file.path);
    update_saved();
}

void LevelDocument::set_saved(bool saved)
{
    if (saved) {
        auto now = std::make_shared<const LevelModel>(_level);
        if (!_file.path.isEmpty())
            _known_files.insert(_file.path, now);
        set_file({_file.path, std::move(now)});
        return;
    }
    _file.marked = true;
    update_saved();
}

void LevelDocument::set_current_file(const QString &path)
{
    if (_file.path == path)
        return;
    _file.path = path;
    emit current_file_changed(path);
}

void LevelDocument::apply_step(const LevelDelta &delta, bool forward, bool whole,
                               const FileState *file)
{
    const QString path_before = _file.path;
    {
        const std::lock_guard<std::recursive_mutex> lock(_mutex);
        delta.apply(_level, forward);
        if (file) {
            take_file(*file);
            // What a file holds is known from its last read or write, however
            // long ago the step that opened it was made.
            if (const auto known = _known_files.constFind(_file.path);
                !_file.path.isEmpty() && known != _known_files.cend())
                _file.baseline = *known;
        }
        // An undo or redo replaces the level a stroke under way was made on.
        if (!_pushing)
            _stroke.active = false;
        ++_revision;
    }
    const LevelSettings &before = forward ? delta.before : delta.after;
    const LevelSettings &after = forward ? delta.after : delta.before;
    emit level_changed({delta.positions(), whole || before.width != after.width});
    if (_file.path != path_before)
        emit current_file_changed(_file.path);
    update_saved();
}

bool LevelDocument::commit(const LevelModel &after, const QString &name, bool whole, int stroke,
                           std::optional<LevelChangeCommand::Files> files)
{
    LevelDelta delta = LevelDelta::between(_level, after);
    if (delta.empty() && !files)
        return false;
    _pushing = true;
    _stack.push(new LevelChangeCommand(*this, name, std::move(delta), whole, stroke,
                                       std::move(files)));
    _pushing = false;
    return true;
}

bool LevelDocument::commit(const LevelPlan &plan, const QString &name)
{
    // Planned on the GUI thread, the one that changes the level, so nothing
    // changes between the plan and its step.
    if (plan.edits.empty())
        return false;
    LevelModel after = _level;
    after.apply(plan);
    return commit(after, name, false);
}

template <typename Change>
void LevelDocument::change_untracked(Change &&change)
{
    const bool was_saved = _saved;
    {
        const std::lock_guard<std::recursive_mutex> lock(_mutex);
        change(_level);
        // These never change the saved flag: a saved level stays saved.
        if (was_saved)
            _file.baseline = std::make_shared<const LevelModel>(_level);
        ++_revision;
    }
    emit level_changed({{}, true});
    update_saved();
}

void LevelDocument::set_up_fresh()
{
    change_untracked([](LevelModel &level) { level.set_up_fresh(); });
}

void LevelDocument::apply_width_rule()
{
    change_untracked([](LevelModel &level) { level.apply_width_rule(); });
}

void LevelDocument::set_property(QStringView key, int value)
{
    change_untracked([&](LevelModel &level) { level.set_property(key, value); });
}

bool LevelDocument::press(int col, int row, CellType tool)
{
    LevelModel after = _level;
    PlacementTally tally;
    const std::optional<Stroke> stroke = after.press(col, row, tool, &tally);
    if (!stroke)
        return false;
    _stroke = *stroke;
    if (!commit(after, stroke_step_name(stroke->type), false, ++_stroke_serial))
        set_saved(false); // a refused press still counts as an edit
    if (tally.refused())
        emit placement_refused(tally.kind, tally.placed, tally.wanted);
    return true;
}

bool LevelDocument::drag_to(int col, int row)
{
    // Most moves stay in the pointer's cell: they cost no step at all.
    if (!_stroke.active || (col == _stroke.pointer_col && row == _stroke.pointer_row))
        return false;
    LevelModel after = _level;
    PlacementTally tally;
    Stroke stroke = _stroke;
    const bool painted = after.drag_step(stroke, col, row, &tally);
    _stroke = stroke;
    if (painted)
        commit(after, stroke_step_name(stroke.type), false, _stroke_serial);
    if (tally.refused())
        emit placement_refused(tally.kind, tally.placed, tally.wanted);
    return painted;
}

CellType LevelDocument::toggle_cell(int col, int row, CellType tool)
{
    LevelModel after = _level;
    const CellType placed = after.toggle_cell(col, row, tool);
    commit(after, stroke_step_name(placed), false, ++_stroke_serial);
    return placed;
}

PlacementTally LevelDocument::draw_shape(Shape shape, CellPos press, CellPos release,
                                         CellType tool)
{
    const LevelPlan plan = plan_shape(_level, shape, press, release, tool);
    commit(plan, shape == Shape::Line ? QStringLiteral("Line") : QStringLiteral("Rectangle"));
    return plan.tally();
}

PlacementTally LevelDocument::fill(CellPos at, CellType tool)
{
    const LevelPlan plan = plan_fill(_level, at, tool);
    commit(plan, QStringLiteral("Fill"));
    return plan.tally();
}

PlacementTally LevelDocument::replace_all(CellType find, CellType put)
{
    const LevelPlan plan = plan_replace(_level, find, put);
    commit(plan, QStringLiteral("Replace All"));
    return plan.tally();
}

std::vector<PlacementTally> LevelDocument::place_stamp(const Stamp &stamp, CellPos top_left,
                                                       EmptyCells empties)
{
    LevelPlan plan = plan_stamp(_level, stamp, top_left, empties);
    commit(plan, QStringLiteral("Place Stamp"));
    return std::move(plan.tallies);
}

void LevelDocument::move_cells(const QRect &from, CellPos to, EmptyCells empties)
{
    commit(plan_move(_level, from, to, empties), QStringLiteral("Move"));
}

void LevelDocument::erase_cells(const QRect &cells, const QString &name)
{
    commit(plan_erase(_level, cells), name);
}

void LevelDocument::mirror_level()
{
    commit(plan_mirror_level(_level), QStringLiteral("Mirror Level Left\u2013Right"));
}

void LevelDocument::set_properties(const std::vector<std::pair<QString, int>> &values)
{
    LevelModel after = _level;
    for (const auto &[key, value] : values)
        after.set_property(key, value);
    // New limits are a change the file does not hold yet: quitting must ask.
    commit(after, QStringLiteral("Change Level Limits"), true);
}

void LevelDocument::clear_to_no_file(const LevelModel &after, const QString &name, bool unsaved)
{
    LevelChangeCommand::Files files{{QString(), _saved ? nullptr : _file.baseline, _file.marked},
                                    {QString(), nullptr, unsaved}};
    if (after == _level) {
        set_file(std::move(files.after)); // nothing to undo
        return;
    }
    // Undone, the level stays without a file: only an Open brings its file back.
    commit(after, name, true, 0, std::move(files));
}

void LevelDocument::clear_all()
{
    LevelModel after = _level;
    after.set_up_fresh();
    // Starting over within the same file: Save writes the cleared level there,
    // and it counts as changed until then. File › New is the way to a level
    // without a file.
    commit(after, QStringLiteral("Clear All"), true);
    emit level_replaced();
}

void LevelDocument::start_new()
{
    // The level a new editor starts with, in full: the timer and bonus too.
    open(LevelModel::fresh().text(), QString(), QStringLiteral("New Level"));
}

void LevelDocument::clear_fill(CellType fill)
{
    LevelModel after = _level;
    after.clear_fill(fill);
    clear_to_no_file(after, clear_step_name(fill), true);
    emit level_replaced();
}

void LevelDocument::load_text(const QString &text)
{
    open(text, _file.path, QStringLiteral("Load Level"));
}

void LevelDocument::open(const QString &text, const QString &path, const QString &name,
                         bool unsaved)
{
    read_in(text, path, name, unsaved);
    emit level_replaced();
}

void LevelDocument::read_in(const QString &text, const QString &path, const QString &name,
                            bool unsaved)
{
    const LevelModel after = LevelModel::read(text);
    if (after == _level && path == _file.path) {
        set_file({path, nullptr, unsaved}); // nothing to undo: the level just counts as read
        return;
    }
    if (!unsaved && !path.isEmpty())
        _known_files.insert(path, std::make_shared<const LevelModel>(after));
    commit(after, name, true, 0, LevelChangeCommand::Files{_file, {path, nullptr, unsaved}});
}

void LevelDocument::restore_version(const QString &text)
{
    // Unsaved unless the version is what the file holds now.
    commit(LevelModel::read(text), QStringLiteral("Restore Version"), true);
}

void LevelDocument::reload_text(const QString &text)
{
    // The file read anew: undoing it brings back a level the file no longer holds.
    read_in(text, _file.path, QStringLiteral("Reload Level"), false);
}

QByteArray LevelDocument::level_text_for_server(quint64 *revision) const
{
    const std::lock_guard<std::recursive_mutex> lock(_mutex);
    if (revision)
        *revision = _revision;
    return _level.text().toUtf8();
}
