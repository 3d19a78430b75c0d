/*
 * Records one edit of the level as the cells it changed, each packed into four bytes, plus the
 * settings before and after, and wraps that record in an undo command. LevelDelta::between finds
 * the changes by comparing two models, apply writes either side back into a model, and positions
 * unpacks the cell indices for whoever redraws them. LevelChangeCommand passes its delta to the
 * host in both directions. It merges the commands of one stroke into a single step and can carry
 * the file states that an open swaps.
 */
#include "level_commands.h"

#include <algorithm>

namespace {

CellPos position_of(quint16 pos)
{
    // Reverses the packing in between, where pos = col * GRID_HEIGHT + row: with a height of 16,
    // pos 35 gives column 2, row 3.
    return {pos / GRID_HEIGHT, pos % GRID_HEIGHT};
}

} // namespace

// --- LevelDelta --------------------------------------------------------------------------

LevelDelta LevelDelta::between(const LevelModel &from, const LevelModel &to)
{
    LevelDelta delta;
    delta.before = from.settings();
    delta.after = to.settings();
    const Grid &was = from.grid();
    const Grid &now = to.grid();
    for (int col = 0; col < GRID_WIDTH; ++col) {
        // A column that compares equal as a whole is skipped, so an unchanged column costs one
        // comparison instead of one per row.
        if (was[col] == now[col])
            continue;
        for (int row = 0; row < GRID_HEIGHT; ++row)
            if (was[col][row] != now[col][row])
                delta.cells.push_back({quint16(col * GRID_HEIGHT + row), quint8(was[col][row]),
                                       quint8(now[col][row])});
    }
    return delta;
}

void LevelDelta::apply(LevelModel &level, bool forward) const
{
    for (const CellChange &c : cells)
        level.set_cell(position_of(c.pos), CellType(forward ? c.after : c.before));
    // Settings are restored after the cells on every apply, whether or not they differ.
    level.restore_settings(forward ? after : before);
}

std::vector<CellPos> LevelDelta::positions() const
{
    std::vector<CellPos> out;
    out.reserve(cells.size());
    for (const CellChange &c : cells)
        out.push_back(position_of(c.pos));
    return out;
}

// --- LevelChangeCommand ------------------------------------------------------------------

LevelChangeCommand::LevelChangeCommand(LevelHost &host, const QString &name, LevelDelta delta,
                                       bool whole, int stroke, std::optional<Files> files)
    : QUndoCommand(name),
      _host(host),
      _delta(std::move(delta)),
      _whole(whole),
      _stroke(stroke),
      _files(files ? std::make_unique<const Files>(std::move(*files)) : nullptr)
{
    // Drops spare capacity left over from building the delta, since approximate_bytes counts
    // capacity, not size.
    _delta.cells.shrink_to_fit();
}

void LevelChangeCommand::undo()
{
    _host.apply_step(_delta, false, _whole, _files ? &_files->before : nullptr);
}

void LevelChangeCommand::redo()
{
    _host.apply_step(_delta, true, _whole, _files ? &_files->after : nullptr);
}

bool LevelChangeCommand::mergeWith(const QUndoCommand *other)
{
    // QUndoStack offers a merge only to a command whose id() matches, and every stroke gives id 1,
    // so the stroke number below keeps strokes apart.
    const auto *more = static_cast<const LevelChangeCommand *>(other);
    if (more->_stroke != _stroke)
        return false;
    // A cell touched again keeps its first "before" and takes the latest "after".
    for (const CellChange &change : more->_delta.cells) {
        // A linear search for each incoming cell, so a merge costs the product of the two cell
        // counts.
        auto same = std::find_if(_delta.cells.begin(), _delta.cells.end(),
                                 [&](const CellChange &c) { return c.pos == change.pos; });
        if (same != _delta.cells.end())
            same->after = change.after;
        else
            _delta.cells.push_back(change);
    }
    // The settings take the newer "after" while "before" stays the first one, as the cells do.
    _delta.after = more->_delta.after;
    if (more->text() != text())
        setText(more->text());
    // A stroke that put everything back (the bear dragged home) is no step at all.
    const bool nothing = _delta.before == _delta.after
        && std::all_of(_delta.cells.begin(), _delta.cells.end(),
                       [](const CellChange &c) { return c.before == c.after; });
    // QUndoStack removes a command marked obsolete after the merge, so the stroke leaves no step
    // on the stack.
    setObsolete(nothing);
    return true;
}

std::size_t LevelChangeCommand::approximate_bytes() const
{
    auto string_bytes = [](const QString &s) {
        // Only an unshared buffer is counted, since a shared one belongs to every string that
        // holds it.
        return s.isDetached() ? std::size_t(s.capacity()) * sizeof(QChar) : std::size_t(0);
    };
    std::size_t files = 0;
    if (_files)
        files = sizeof(Files) + string_bytes(_files->before.path)
            + string_bytes(_files->after.path);
    // The command, Qt's private part of it (texts, children list, flags), the cells.
    return sizeof(*this) + 64 + _delta.cells.capacity() * sizeof(CellChange)
        + string_bytes(text()) + files;
}

// Fill types without a name of their own fall back to plain "Clear".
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
