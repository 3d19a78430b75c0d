/*
 * Keeps the cell the device starts the level from beside the document and rechecks it whenever the
 * level changes, recording a fault instead of dropping the choice. choose and recheck test the
 * cell against the level text the server would send. Writes to the cell happen under the
 * document's lock, so served_level, on the server's thread, reads text, revision and cell as one.
 */
#include "play_start_choice.h"

#include "level_document.h"

#include <mutex>

PlayStartChoice::PlayStartChoice(const LevelDocument &document, QObject *parent)
    : QObject(parent), _document(document)
{
    connect(&document, &LevelDocument::level_changed, this, &PlayStartChoice::recheck);
}

std::optional<CellPos> PlayStartChoice::in_force() const
{
    if (_fault != PlayStartFault::None)
        return std::nullopt;
    return _cell;
}

PlayStartFault PlayStartChoice::choose(CellPos cell)
{
    // Tested before anything changes: a cell that fails leaves the earlier choice and its fault as
    // they were.
    const PlayStartFault fault = play_start_fault(_document.level_text_for_server(), cell);
    if (fault != PlayStartFault::None)
        return fault;
    {
        const std::lock_guard<std::recursive_mutex> lock(_document.mutex());
        _cell = cell;
    }
    _fault = PlayStartFault::None;
    emit changed();
    return fault;
}

void PlayStartChoice::end()
{
    if (!_cell)
        return;
    {
        const std::lock_guard<std::recursive_mutex> lock(_document.mutex());
        _cell.reset();
    }
    _fault = PlayStartFault::None;
    emit changed();
}

void PlayStartChoice::recheck()
{
    if (!_cell)
        return;
    // The same test the server's answer makes, on the same text.
    const PlayStartFault fault = play_start_fault(_document.level_text_for_server(), *_cell);
    // Emits only when the fault differs, so edits that keep the cell usable signal nothing.
    if (fault == _fault)
        return;
    _fault = fault;
    emit changed();
}

ServedLevel PlayStartChoice::served_level() const
{
    ServedLevel served;
    std::optional<CellPos> cell;
    {
        const std::lock_guard<std::recursive_mutex> lock(_document.mutex());
        served.text = _document.level_text_for_server(&served.revision);
        cell = _cell;
    }
    if (!cell)
        return served;
    // Worked out here, outside the lock: the GUI thread need not wait for it.
    PlayStartText moved = play_from(served.text, *cell);
    served.text = std::move(moved.text);
    if (moved.fault == PlayStartFault::None)
        served.play_start = cell;
    return served;
}
