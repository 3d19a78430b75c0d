/*
 * Puts the held stamp down at the press and reports it.
 */
#include "place_gesture.h"

#include "stamp_tool.h"

bool PlaceGesture::press(const GesturePress &press)
{
    _host.report(_host.stamps().place(press.cell));
    return false;
}
