#pragma once

#include "level_commands.h"
#include "level_model.h"
#include "level_shapes.h"
#include "stamp_plans.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUndoStack>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// The level being edited as the editor holds it: the model, its history, the
// file it belongs to and whether it is saved. Windows, the canvas and the level
// server only read it; every change is an operation below, and each that the
// designer makes is one history step.
class LevelDocument : public QObject, private LevelHost {
    Q_OBJECT
public:
    static constexpr int UNDO_LIMIT = 1000;

    explicit LevelDocument(QObject *parent = nullptr);
    ~LevelDocument() override;

    const LevelModel &level() const { return _level; }
    QUndoStack &undo_stack() { return _stack; }

    const QString &current_file() const { return _file.path; }
    // The level equals what was last read from or written to its file (for a
    // level with no file, the level as it was made), and no refused press has
    // counted as an edit since.
    const bool &saved() const { return _saved; }
    // True: the level is now what its file holds (a save); false: it counts as
    // changed until the next save or load.
    void set_saved(bool saved);
    void set_current_file(const QString &path);

    // --- Outside the history: the property interface and the width rule called
    // on their own. They leave the saved flag as it was. -------------------------------------
    void set_up_fresh();
    void apply_width_rule();
    void set_property(QStringView key, int value);

    // --- Edits; each is one step of the history. ---------------------------------------------
    // A left press on a cell: applies the tool and starts a stroke. Even a
    // refused placement counts as an edit of the level. False when the cell
    // takes no edit (outside the level, the bear or the door).
    bool press(int col, int row, CellType tool);
    // A drag step of the stroke under way; true when it painted.
    bool drag_to(int col, int row);
    void end_stroke() { _stroke.active = false; }
    const Stroke &stroke() const { return _stroke; }
    CellType toggle_cell(int col, int row, CellType tool);
    // A line or a filled rectangle ("Line", "Rectangle"), a fill ("Fill") and a
    // replace ("Replace All"). They set cells and never toggle; each returns
    // how its counted kind fared against the limit.
    PlacementTally draw_shape(Shape shape, CellPos press, CellPos release, CellType tool);
    PlacementTally fill(CellPos at, CellType tool);
    PlacementTally replace_all(CellType find, CellType put);
    // A stamp put down ("Place Stamp"), captured cells moved ("Move") or emptied
    // ("Delete", "Cut" as named), the level mirrored ("Mirror Level Left–Right").
    // A stamp reports each counted class it put.
    std::vector<PlacementTally> place_stamp(const Stamp &stamp, CellPos top_left,
                                            EmptyCells empties);
    void move_cells(const QRect &from, CellPos to, EmptyCells empties);
    void erase_cells(const QRect &cells, const QString &name);
    void mirror_level();
    // The limits dialog's fields ("Change Level Limits").
    void set_properties(const std::vector<std::pair<QString, int>> &values);
    // The fresh level in place of this one, the file kept ("Clear All").
    void clear_all();
    void clear_fill(CellType fill);
    // A fresh level with no file, saved ("New Level"); undoing it brings back
    // the level and the file before.
    void start_new();
    // Replaces the level by the one in `text`, which counts as saved ("Load Level").
    void load_text(const QString &text);
    // Replaces the level by the one in `text`, read from `path` (empty: from
    // no file), as the step `name`; undoing it brings back the file before.
    // `unsaved`: the text is not what the file holds (a recovered level).
    void open(const QString &text, const QString &path, const QString &name,
              bool unsaved = false);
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
    // while it writes the level text. No signal is emitted while it is held.
    std::recursive_mutex &mutex() const { return _mutex; }

signals:
    // Once after each step that changed the level, and after each whole one.
    void level_changed(const LevelChange &change);
    // Another level took this one's place: opened, loaded or cleared. Not for
    // a reload of its own file, nor an undo or redo. Emitted after the change.
    void level_replaced();
    void saved_changed(bool saved);
    void current_file_changed(const QString &path);
    // A press or a drag step could not place all it tried to, as the class of
    // `kind` is at its limit: `placed` of `wanted` cells took it. Emitted once
    // the step is complete. Shapes, fills and replaces report in their result.
    void placement_refused(CellType kind, int placed, int wanted);

private:
    void apply_step(const LevelDelta &delta, bool forward, bool whole,
                    const FileState *file) override;
    // Pushes the step that turns the level into `after`; false when nothing changes.
    bool commit(const LevelModel &after, const QString &name, bool whole, int stroke = 0,
                std::optional<LevelChangeCommand::Files> files = std::nullopt);
    bool commit(const LevelPlan &plan, const QString &name);
    void clear_to_no_file(const LevelModel &after, const QString &name, bool unsaved);
    void read_in(const QString &text, const QString &path, const QString &name, bool unsaved);
    template <typename Change>
    void change_untracked(Change &&change);
    void set_file(FileState file);
    void take_file(FileState file); // under the lock

    void update_saved();

    LevelModel _level;
    FileState _file;
    // Each file's level as last read or written.
    QHash<QString, std::shared_ptr<const LevelModel>> _known_files;
    bool _saved = true;
    Stroke _stroke;
    int _stroke_serial = 0;
    bool _pushing = false;
    quint64 _revision = 0;
    mutable std::recursive_mutex _mutex;
    QUndoStack _stack;
};
