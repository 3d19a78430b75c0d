#pragma once

#include "gesture.h"

// A right press: the eyedropper, unless the pointer goes past the start-drag
// distance and into another cell, when it captures the rectangle from the
// pressed cell to the pointer as a stamp.
class PickGesture : public Gesture {
public:
    using Gesture::Gesture;

    Qt::MouseButton button() const override { return Qt::RightButton; }
    bool press(const GesturePress &press) override;
    bool move(CellPos cell, QPoint at, Qt::MouseButtons held) override;
    bool release(CellPos cell, Qt::MouseButton button) override;
    Cancel cancel() override;
    QString status_text() const override;
    bool show(CanvasOverlay &overlay) const override;
    // Past a click: the rectangle is being captured.
    bool capturing() const { return _capturing; }

private:
    // The pointer has gone far enough from the press for a drag.
    bool dragged(QPoint at) const;

    CellPos _pick;
    CellPos _to;
    QPoint _pick_at;
    bool _capturing = false;
};
