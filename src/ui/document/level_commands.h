#pragma once

#include "canvas_geometry.h"
#include "cell_types.h"
#include "level_model.h"

#include <QString>
#include <QUndoCommand>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

// What one step did to the level, for whoever shows it.
struct LevelChange {
    std::vector<CellPos> cells; // the cells whose content changed
    bool whole = false;         // replaced, cleared or re-limited: show it all anew
};

// One cell's content before and after a step. Four bytes, so a step's cost
// follows the number of cells it changed.
struct CellChange {
    quint16 pos; // col * GRID_HEIGHT + row
    quint8 before;
    quint8 after;
};

// What a step changes: its cells and the settings, before and after. The
// placement counters are no part of it: the model keeps them as cells change.
struct LevelDelta {
    std::vector<CellChange> cells;
    LevelSettings before;
    LevelSettings after;

    static LevelDelta between(const LevelModel &from, const LevelModel &to);
    bool empty() const { return cells.empty() && before == after; }
    void apply(LevelModel &level, bool forward) const;
    std::vector<CellPos> positions() const;
};

// The file a level belongs to, and the level as it was last read from or
// written to it (for a level with no file, as it was made): the level is saved
// while it equals that, unless it is marked as changed all the same (a refused
// press, a recovered level).
struct FileState {
    QString path;
    // Shared, never copied: a step holds a pointer, not a level. None: the
    // level as it stands once this state is applied.
    std::shared_ptr<const LevelModel> baseline;
    bool marked = false;
};

// The document as the history sees it: one way in, which applies a step's
// change forward or back under the level's lock and then announces it.
class LevelHost {
public:
    virtual void apply_step(const LevelDelta &delta, bool forward, bool whole,
                            const FileState *file) = 0;

protected:
    ~LevelHost() = default;
};

// One step of the history. redo() makes the change and undo() takes it back;
// a step that opens a level also carries the file it came from, so undoing it
// brings back the file of the level before.
class LevelChangeCommand : public QUndoCommand {
public:
    struct Files {
        FileState before;
        FileState after;
    };

    LevelChangeCommand(LevelHost &host, const QString &name, LevelDelta delta, bool whole,
                       int stroke, std::optional<Files> files = std::nullopt);

    void undo() override;
    void redo() override;
    // All steps of one mouse stroke share the id and merge while the stroke lasts.
    int id() const override { return _stroke > 0 ? 1 : -1; }
    bool mergeWith(const QUndoCommand *other) override;

    // Heap and object bytes this step holds, for the benchmarks.
    std::size_t approximate_bytes() const;
    std::size_t cell_count() const { return _delta.cells.size(); }

private:
    LevelHost &_host;
    LevelDelta _delta;
    bool _whole; // shown anew as a whole: a load, a clear, new limits
    int _stroke;
    std::unique_ptr<const Files> _files; // only a step that opens a level has them
};

// "Clear with blocks" and its kin, named after their menu entries.
QString clear_step_name(CellType fill);
