#pragma once

#include "gesture.h"

// Ctrl+Shift and a click: the cells of the clicked kind joined to it at their
// sides take the tool, in one step at the press.
class FillGesture : public Gesture {
public:
    using Gesture::Gesture;

    bool press(const GesturePress &press) override;
};
