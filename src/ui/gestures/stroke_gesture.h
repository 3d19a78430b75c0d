#pragma once

#include "gesture.h"

// A plain left press and drag: the tool in the pressed cell, and what that
// press put in every cell the pointer crosses.
class StrokeGesture : public Gesture {
public:
    using Gesture::Gesture;

    bool press(const GesturePress &press) override;
    bool move(CellPos cell, QPoint at, Qt::MouseButtons held) override;
    bool release(CellPos cell, Qt::MouseButton button) override;
    // The cells are painted already: another button or Escape leaves it going.
    Cancel cancel() override { return Cancel::GoesOn; }
    void end() override;
};
