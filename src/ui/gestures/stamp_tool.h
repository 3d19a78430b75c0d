#pragma once

#include "canvas_geometry.h"
#include "gesture.h"
#include "stamp.h"
#include "stamp_plans.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

class LevelDocument;

// The stamp a designer holds: the cells it was captured from, the stamp
// following the pointer, and what it puts down, moves, copies, cuts, pastes
// and mirrors. It draws nothing itself: overlay() is what the canvas should
// show for it, and changed() says when that is no longer what it was. The
// canvas gestures hand it the pointer; the commands return what the status
// bar should say.
class StampTool : public QObject {
    Q_OBJECT
public:
    explicit StampTool(LevelDocument &document, QObject *parent = nullptr);

    bool holding() const { return !_stamp.empty(); }
    const Stamp &stamp() const { return _stamp; }
    // The captured cells within the level; empty for a stamp from the clipboard.
    QRect captured() const;
    EmptyCells empty_cells() const { return _empties; }
    void set_empty_cells(EmptyCells empties);

    // The right drag ended at `to`: what it covers becomes the stamp, held by the
    // cell under the pointer. False, with the stamp as it was, when it covers no
    // cell of the level.
    bool capture(CellPos from, CellPos to);
    // A stamp from elsewhere, held by its top left cell.
    void hold(Stamp stamp);
    void drop();
    void mirror(Mirror axis);

    // The pointer is over this cell of the grid (nullopt: away from it).
    void point_at(std::optional<CellPos> cell);
    // Puts the stamp down with the pointer in `cell`: one step.
    std::vector<PlacementTally> place(CellPos cell);

    // Whether a press in `cell` grabs the captured cells.
    bool grabs(CellPos cell) const { return holding() && captured().contains(cell.col, cell.row); }
    // The captured cells moved by the pointer's way from `from` to `to`: one step.
    // The outline goes with them.
    void move(CellPos from, CellPos to);

    // The level changed underneath (an undo, a load, a new width).
    void level_changed(bool whole);

    // The commands; each returns what the status bar says, if anything.
    QString copy();
    QString cut();
    QString paste();
    QString erase();
    void mirror_level();

    // The captured cells' outline, and the stamp where a click would put it,
    // worked out from the plan that click would commit.
    CanvasOverlay overlay() const;

signals:
    void changed();

private:
    CellPos top_left_at(CellPos pointer) const;
    Stamp outlined_or_held() const;

    LevelDocument &_document;
    Stamp _stamp;
    CellPos _grab;    // the stamp's cell under the pointer
    QRect _captured;  // where the stamp came from, while it stands for those cells
    std::optional<CellPos> _pointer;
    EmptyCells _empties = EmptyCells::Place;
};
