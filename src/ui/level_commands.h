#pragma once

#include "cell_types.h"

#include <QHash>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QString>
#include <QUndoCommand>
#include <QUndoStack>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class PWKEditor;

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

    static LevelFacts of(const PWKEditor &editor);
    void apply_to(PWKEditor &editor) const;
    bool operator==(const LevelFacts &) const = default;
};

// One step of the history, recorded after the change was made: its first
// redo() (the one QUndoStack::push makes) finds the level already changed.
class LevelChangeCommand : public QUndoCommand {
public:
    enum class Repaint { Cells, Canvas };

    LevelChangeCommand(PWKEditor &editor, const QString &name, std::vector<CellChange> cells,
                       const LevelFacts &before, const LevelFacts &after, Repaint repaint,
                       int stroke, bool before_saved, int created_at);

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

    PWKEditor &_editor;
    std::vector<CellChange> _cells;
    LevelFacts _before;
    LevelFacts _after;
    Repaint _repaint;
    int _stroke;
    bool _before_saved;
    int _created_at;
    bool _pending_first_redo = true;
};

class LevelStep;

// The editor's history: Qt's undo stack, the step being recorded, and the
// saved flag that follows the stack's clean state.
class LevelHistory {
public:
    static constexpr int UNDO_LIMIT = 1000;

    explicit LevelHistory(PWKEditor &editor);
    ~LevelHistory();
    LevelHistory(const LevelHistory &) = delete;
    LevelHistory &operator=(const LevelHistory &) = delete;

    QUndoStack &stack() { return _stack; }
    const QUndoStack &stack() const { return _stack; }

    // Mouse editing calls this before it writes a cell, so a stroke records only
    // the cells it touches.
    void note_cell(int col, int row);
    // Called by the editor's saved-flag writer. True when the step being recorded
    // takes the value over; otherwise the history learns that the current level
    // is (or no longer is) the one in its file.
    bool take_saved(bool saved);
    // Sets the saved flag from the stack's position; `force` even when it did not move.
    void sync_saved(bool force = false);

private:
    friend class LevelStep;
    bool saved_at_index() const;

    PWKEditor &_editor;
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
// history step; pushes nothing when nothing changed. Holds the level lock for
// its whole life. Steps nest: an inner one adds to the outer one.
class LevelStep {
public:
    enum Kind {
        StrokeStart, // a press: starts a new mouse stroke
        StrokeMore,  // a drag step: merges with its stroke
        Whole,       // loads, clears, limits: the whole grid is compared
        WholeKeepingSaved, // as Whole, and a saved level stays saved (Clear All)
    };

    LevelStep(PWKEditor &editor, Kind kind, const QString &name = {});
    ~LevelStep();
    LevelStep(const LevelStep &) = delete;
    LevelStep &operator=(const LevelStep &) = delete;

private:
    friend class LevelHistory;
    void note_cell(int col, int row);

    PWKEditor &_editor;
    LevelHistory &_history;
    QMutexLocker<QRecursiveMutex> _lock;
    Kind _kind;
    QString _name;
    bool _outer = false;
    LevelFacts _before;
    bool _before_saved = false;
    std::unique_ptr<Grid> _before_grid;   // Whole steps
    std::vector<CellChange> _noted;       // stroke steps: old content of touched cells
    std::optional<bool> _saved_request;
};

// "Clear with blocks" and its kin, named after their menu entries.
QString clear_step_name(CellType fill);
