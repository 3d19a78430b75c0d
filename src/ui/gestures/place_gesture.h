#pragma once

#include "gesture.h"

// A left press holding a stamp, away from the captured cells: the stamp goes
// down with the pointer's cell where it holds it, in one step.
class PlaceGesture : public Gesture {
public:
    using Gesture::Gesture;

    bool press(const GesturePress &press) override;
};
