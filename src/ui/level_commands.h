#pragma once

#include "canvas_geometry.h"
#include "cell_types.h"
#include "level_model.h"

#include <QHash>
#include <QString>
#include <QUndoCommand>
#include <QUndoStack>

#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

class LevelHistory;

// What one step did to the level, for whoever shows it.
struct LevelChange {
    std::vector<CellPos> cells; // the cells whose content changed
    bool whole = false;         // replaced, cleared or re-limited: show it all anew
};

// What the history records and replays: the level, the file it belongs to, its
// saved flag and the stroke under way, behind the lock the level server shares.
// The level document is the one host; the history knows it only as this.
class LevelHost {
public:
    virtual LevelModel &level() = 0;
    virtual const LevelModel &level() const = 0;
    virtual LevelHistory &history() = 0;
    virtual const QString &current_file() const = 0;
    virtual void set_current_file(const QString &path) = 0;
    virtual const bool &saved() const = 0;
    virtual void set_saved(bool saved) = 0;
    virtual const Stroke &stroke() const = 0;
    virtual void end_stroke() = 0;
    virtual std::recursive_mutex &mutex() const = 0;
    // The level has changed; called under the lock, before the change is announced.
    virtual void advance_revision() = 0;
    // A step is complete: tell whoever shows the level.
    virtual void announce(const LevelChange &change) = 0;

protected:
    ~LevelHost() = default;
};

// One cell's content before and after a step. Four bytes, so a step's cost
// follows the number of cells it changed.
struct CellChange {
    quint16 pos; // col * GRID_HEIGHT + row
    quint8 before;
    quint8 after;
};

// Everything of the level that is not a cell and that a step may change.
struct LevelFacts {
    int width = MIN_WIDTH;
    int minutes = 0;
    int seconds = 0;
    int bonus = 0;
    int bunnies = 0;
    int crates = 0;
    int moving = 0;
    QString current_file;

    static LevelFacts of(const LevelHost &host);
    void apply_to(LevelHost &host) const;
    bool operator==(const LevelFacts &) const = default;
};

// One step of the history, recorded after the change was made: its first
// redo() (the one QUndoStack::push makes) finds the level already changed.
class LevelChangeCommand : public QUndoCommand {
public:
    LevelChangeCommand(LevelHost &host, const QString &name, std::vector<CellChange> cells,
                       const LevelFacts &before, const LevelFacts &after, bool whole, int stroke,
                       bool before_saved, int created_at);

    void undo() override;
    void redo() override;
    // All steps of one mouse stroke share the id and merge while the stroke lasts.
    int id() const override { return _stroke > 0 ? 1 : -1; }
    bool mergeWith(const QUndoCommand *other) override;

    // Whether the level just before this step is still the one in its file:
    // it was, and that file has not been saved over (or marked changed) since.
    bool before_was_saved(const QHash<QString, int> &file_marks) const
    {
        return _before_saved && file_marks.value(_before.current_file, -1) < _created_at;
    }
    // Heap and object bytes this step holds, for the benchmarks.
    std::size_t approximate_bytes() const;
    std::size_t cell_count() const { return _cells.size(); }

private:
    void apply(bool forward);

    LevelHost &_host;
    std::vector<CellChange> _cells;
    LevelFacts _before;
    LevelFacts _after;
    bool _whole; // shown anew as a whole: a load, a clear, new limits
    int _stroke;
    bool _before_saved;
    int _created_at;
    bool _pending_first_redo = true;
};

class LevelStep;

// The host's history: Qt's undo stack, the step being recorded, and the
// saved flag that follows the stack's clean state.
class LevelHistory {
public:
    static constexpr int UNDO_LIMIT = 1000;

    explicit LevelHistory(LevelHost &host);
    ~LevelHistory();
    LevelHistory(const LevelHistory &) = delete;
    LevelHistory &operator=(const LevelHistory &) = delete;

    QUndoStack &stack() { return _stack; }
    const QUndoStack &stack() const { return _stack; }

    // Called by the host's saved-flag writer. True when the step being
    // recorded takes the value over; otherwise the history learns that the
    // current level is (or no longer is) the one in its file.
    bool take_saved(bool saved);
    // Sets the saved flag from the stack's position; `force` even when it did not move.
    void sync_saved(bool force = false);
    bool recording() const { return _open_step != nullptr; }

private:
    friend class LevelStep;
    bool saved_at_index() const;

    LevelHost &_host;
    QUndoStack _stack;
    LevelStep *_open_step = nullptr;
    int _stroke_serial = 0;
    // Counts saves and steps; each file maps to the count at its last save.
    int _clock = 0;
    QHash<QString, int> _file_marks;
    int _hold_sync = 0;
    bool _syncing = false;
    int _last_index = 0;
    bool _last_clean = true;
};

// Records one change of the level, from its construction to its end, as one
// history step, and tells the host's watchers once it is complete; pushes
// nothing when nothing changed. Holds the host's lock for its whole life,
// so the level server never serves half of a change. Steps nest: an inner one
// adds to the outer one.
class LevelStep {
public:
    enum Kind {
        StrokeStart, // a press: starts a new mouse stroke
        StrokeMore,  // a drag step: merges with its stroke
        Cells,       // a shape, a fill, a replace: a step of its own, shown cell by cell
        Whole,       // loads, clears, limits: shown anew as a whole
        WholeKeepingSaved, // as Whole, and a saved level stays saved (Clear All)
        // Shown as Whole, but no step of the history and no change of the saved
        // flag: the property interface and the width rule called on their own.
        Untracked,
    };

    LevelStep(LevelHost &host, Kind kind, const QString &name = {});
    ~LevelStep();
    LevelStep(const LevelStep &) = delete;
    LevelStep &operator=(const LevelStep &) = delete;

private:
    friend class LevelHistory;
    bool stroke() const { return _kind == StrokeStart || _kind == StrokeMore; }
    bool whole() const { return !stroke() && _kind != Cells; }

    LevelHost &_host;
    LevelHistory &_history;
    std::unique_lock<std::recursive_mutex> _lock;
    Kind _kind;
    QString _name;
    bool _outer = false;
    LevelFacts _before;
    bool _before_saved = false;
    Grid _before_grid; // read by the outer step only
    std::optional<bool> _saved_request;
};

// "Clear with blocks" and its kin, named after their menu entries.
QString clear_step_name(CellType fill);
