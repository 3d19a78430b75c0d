#pragma once

#include "gesture.h"

// A left drag from inside the captured cells: moves them, leaving empty cells
// behind, and then nothing is held. A press and release in one cell is a
// click that puts the stamp down there.
class MoveGesture : public Gesture {
public:
    using Gesture::Gesture;

    bool press(const GesturePress &press) override;
    bool move(CellPos cell, QPoint at, Qt::MouseButtons held) override;
    bool release(CellPos cell, Qt::MouseButton button) override;
    Cancel cancel() override { return Cancel::TakenBack; }
    QString status_text() const override;
    bool show(CanvasOverlay &overlay) const override;

private:
    CellPos _from;
    CellPos _to;
    bool _moved = false; // the press has become a drag
};
