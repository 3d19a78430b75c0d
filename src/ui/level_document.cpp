#include "level_document.h"

LevelDocument::LevelDocument(QObject *parent)
    : QObject(parent), _history(std::make_unique<LevelHistory>(*this))
{
    // A new document holds the fresh level from the start, so the level server's
    // first answer is that level; it is no step anybody could undo.
    _level.set_up_fresh();
}

LevelDocument::~LevelDocument() = default;

void LevelDocument::set_saved(bool saved)
{
    if (_history->take_saved(saved))
        return; // settled by the step being recorded
    if (_saved == saved)
        return;
    _saved = saved;
    emit saved_changed(saved);
}

void LevelDocument::set_current_file(const QString &path)
{
    if (_current_file == path)
        return;
    _current_file = path;
    emit current_file_changed(path);
}

void LevelDocument::set_up_fresh()
{
    const LevelStep step(*this, LevelStep::Untracked);
    _level.set_up_fresh();
}

void LevelDocument::apply_width_rule()
{
    const LevelStep step(*this, LevelStep::Untracked);
    _level.apply_width_rule();
}

bool LevelDocument::press(int col, int row, CellType tool)
{
    if (col >= _level.width)
        return false;
    PlacementTally tally;
    {
        const LevelStep step(*this, LevelStep::StrokeStart);
        const std::optional<Stroke> stroke = _level.press(col, row, tool, &tally);
        if (!stroke)
            return false;
        _stroke = *stroke;
        set_saved(false);
    }
    if (tally.refused())
        emit placement_refused(tally.kind, tally.placed, tally.wanted);
    return true;
}

bool LevelDocument::drag_to(int col, int row)
{
    // Most moves stay in the pointer's cell: they cost no step at all.
    if (!_stroke.active || (col == _stroke.pointer_col && row == _stroke.pointer_row))
        return false;
    PlacementTally tally;
    bool painted = false;
    {
        const LevelStep step(*this, LevelStep::StrokeMore);
        painted = _level.drag_step(_stroke, col, row, &tally);
    }
    if (tally.refused())
        emit placement_refused(tally.kind, tally.placed, tally.wanted);
    return painted;
}

CellType LevelDocument::toggle_cell(int col, int row, CellType tool)
{
    const LevelStep step(*this, LevelStep::StrokeStart);
    return _level.toggle_cell(col, row, tool);
}

PlacementTally LevelDocument::apply(const ShapePlan &plan, const QString &name)
{
    // Planned on the GUI thread, the one that writes the level, so nothing
    // changes between the plan and its step. A plan that changes nothing is no
    // step: the level and its saved flag stay.
    const LevelStep step(*this, LevelStep::Cells, name);
    apply_plan(_level, plan);
    return plan.tally;
}

PlacementTally LevelDocument::draw_shape(Shape shape, CellPos press, CellPos release,
                                         CellType tool)
{
    return apply(plan_shape(_level, shape, press, release, tool),
                 shape == Shape::Line ? QStringLiteral("Line") : QStringLiteral("Rectangle"));
}

PlacementTally LevelDocument::fill(CellPos at, CellType tool)
{
    return apply(plan_fill(_level, at, tool), QStringLiteral("Fill"));
}

PlacementTally LevelDocument::replace_all(CellType find, CellType put)
{
    return apply(plan_replace(_level, find, put), QStringLiteral("Replace All"));
}

void LevelDocument::apply(const StampPlan &plan, const QString &name)
{
    const LevelStep step(*this, LevelStep::Cells, name);
    apply_edits(_level, plan.edits);
}

std::vector<PlacementTally> LevelDocument::place_stamp(const Stamp &stamp, CellPos top_left,
                                                       EmptyCells empties)
{
    StampPlan plan = plan_stamp(_level, stamp, top_left, empties);
    apply(plan, QStringLiteral("Place Stamp"));
    return std::move(plan.tallies);
}

void LevelDocument::move_cells(const QRect &from, CellPos to, EmptyCells empties)
{
    apply(plan_move(_level, from, to, empties), QStringLiteral("Move"));
}

void LevelDocument::erase_cells(const QRect &cells, const QString &name)
{
    apply(plan_erase(_level, cells), name);
}

void LevelDocument::mirror_level()
{
    apply(plan_mirror_level(_level), QStringLiteral("Mirror Level Left\u2013Right"));
}

void LevelDocument::set_property(QStringView key, int value)
{
    // Within the limits dialog's step it is part of that step; on its own it
    // is recorded nowhere, as the property interface leaves the saved flag alone.
    const LevelStep step(*this, LevelStep::Untracked);
    _level.set_property(key, value);
}

void LevelDocument::clear_all()
{
    const LevelStep step(*this, LevelStep::WholeKeepingSaved, QStringLiteral("Clear All"));
    _level.set_up_fresh();
    set_current_file(QString());
}

void LevelDocument::clear_fill(CellType fill)
{
    const LevelStep step(*this, LevelStep::Whole, clear_step_name(fill));
    _level.clear_fill(fill);
    set_saved(false);
    set_current_file(QString());
}

void LevelDocument::load_text(const QString &text)
{
    const LevelStep step(*this, LevelStep::Whole, QStringLiteral("Load Level"));
    _level.load_text(text);
    set_saved(true);
}

void LevelDocument::restore_version(const QString &text)
{
    const LevelStep step(*this, LevelStep::Whole, QStringLiteral("Restore Version"));
    _level.load_text(text);
    set_saved(false);
}

void LevelDocument::reload_text(const QString &text)
{
    {
        const LevelStep step(*this, LevelStep::Whole, QStringLiteral("Reload Level"));
        _level.load_text(text);
    }
    // Told after the step, so the history marks the file as read anew: the
    // level before the reload is no longer what the file holds.
    set_saved(true);
}

QByteArray LevelDocument::level_text_for_server(quint64 *revision) const
{
    const std::lock_guard<std::recursive_mutex> lock(_mutex);
    if (revision)
        *revision = _revision;
    return _level.text().toUtf8();
}
