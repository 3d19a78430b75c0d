#pragma once

#include "level_commands.h"
#include "level_model.h"
#include "level_shapes.h"
#include "stamp_plans.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <mutex>

// The level being edited as the editor holds it: the model, its history, the
// file it belongs to and whether it is saved. Windows, the canvas and the level
// server only show it or read it; every change goes through a history step
// (LevelStep), which the edits below open for themselves.
class LevelDocument : public QObject, public LevelHost {
    Q_OBJECT
public:
    explicit LevelDocument(QObject *parent = nullptr);
    ~LevelDocument() override;

    const LevelModel &level() const override { return _level; }
    // Open for the editor's named fields and for tests; a change made here
    // directly is no step of the history and is shown by no one.
    LevelModel &level() override { return _level; }

    LevelHistory &history() override { return *_history; }
    QUndoStack &undo_stack() { return _history->stack(); }

    const QString &current_file() const override { return _current_file; }
    const bool &saved() const override { return _saved; }
    // Every change of the saved flag and the current file goes through these,
    // so the history and the title follow them.
    void set_saved(bool saved) override;
    void set_current_file(const QString &path) override;

    // --- Edits; each is one step of the history, or part of the one open. -------------------
    void set_up_fresh();
    void apply_width_rule();
    // A left press on a cell: applies the tool and starts a stroke. Even a
    // refused placement counts as an edit of the level. False when the cell
    // takes no edit (beyond the width, the bear or the door).
    bool press(int col, int row, CellType tool);
    // A drag step of the stroke under way; true when it painted.
    bool drag_to(int col, int row);
    void end_stroke() override { _stroke.active = false; }
    const Stroke &stroke() const override { return _stroke; }
    CellType toggle_cell(int col, int row, CellType tool);
    // A line or a filled rectangle ("Line", "Rectangle"), a fill ("Fill") and a
    // replace ("Replace All"): one step each. They set cells and never toggle;
    // each returns how its counted kind fared against the limit.
    PlacementTally draw_shape(Shape shape, CellPos press, CellPos release, CellType tool);
    PlacementTally fill(CellPos at, CellType tool);
    PlacementTally replace_all(CellType find, CellType put);
    // A stamp put down ("Place Stamp"), captured cells moved ("Move") or emptied
    // ("Delete", "Cut" as named), the level mirrored ("Mirror Level Left–Right"):
    // one step each. A stamp reports each counted class it put.
    std::vector<PlacementTally> place_stamp(const Stamp &stamp, CellPos top_left,
                                            EmptyCells empties);
    void move_cells(const QRect &from, CellPos to, EmptyCells empties);
    void erase_cells(const QRect &cells, const QString &name);
    void mirror_level();
    void set_property(QStringView key, int value);
    void clear_all();
    void clear_fill(CellType fill);
    // Replaces the level by the one in `text`, which counts as saved.
    void load_text(const QString &text);
    // An earlier version of the level takes its place: one step ("Restore
    // Version"), unsaved, as the file still holds what was last written.
    void restore_version(const QString &text);
    // The current file changed on disk and is read again: one step ("Reload
    // Level"), saved. Undoing it brings back a level the file no longer holds.
    void reload_text(const QString &text);

    // The level text as UTF-8, safe to call from the level server's thread;
    // with the revision it belongs to, read under the same lock.
    QByteArray level_text_for_server(quint64 *revision = nullptr) const;
    // Goes up by one with every level_changed, under the lock, so the level
    // server reads a text and its revision together. Read on the GUI thread.
    quint64 revision() const { return _revision; }

    // Held through every change of the level, and by the level server's thread
    // while it writes the level text.
    std::recursive_mutex &mutex() const override { return _mutex; }
    void advance_revision() override { ++_revision; }
    void announce(const LevelChange &change) override { emit level_changed(change); }

signals:
    // Once after each step that changed the level, and after each whole one.
    void level_changed(const LevelChange &change);
    void saved_changed(bool saved);
    void current_file_changed(const QString &path);
    // A press or a drag step could not place all it tried to, as the class of
    // `kind` is at its limit: `placed` of `wanted` cells took it. Emitted once
    // the step is complete. Shapes, fills and replaces report in their result.
    void placement_refused(CellType kind, int placed, int wanted);

private:
    PlacementTally apply(const ShapePlan &plan, const QString &name);
    void apply(const StampPlan &plan, const QString &name);

    LevelModel _level;
    QString _current_file;
    bool _saved = true;
    Stroke _stroke;
    quint64 _revision = 0;
    mutable std::recursive_mutex _mutex;
    std::unique_ptr<LevelHistory> _history;
};
