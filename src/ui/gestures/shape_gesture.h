#pragma once

#include "gesture.h"
#include "level_shapes.h"

// A line (Shift) or a filled rectangle (Ctrl) from the press to the pointer,
// previewed until the left button is let go, then made in one step.
class ShapeGesture : public Gesture {
public:
    ShapeGesture(GestureHost &host, Shape shape) : Gesture(host), _shape(shape) {}

    bool press(const GesturePress &press) override;
    bool move(CellPos cell, QPoint at, Qt::MouseButtons held) override;
    bool release(CellPos cell, Qt::MouseButton button) override;
    Cancel cancel() override { return Cancel::TakenBack; }
    QString status_text() const override;
    bool show(CanvasOverlay &overlay) const override;

private:
    const Shape _shape;
    CellType _tool = EMPTY;
    CellPos _from;
    CellPos _to;
};
