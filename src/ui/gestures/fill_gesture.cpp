/*
 * Fills from the pressed cell with the tool and reports it, finishing at the press.
 */
#include "fill_gesture.h"

#include "level_document.h"

bool FillGesture::press(const GesturePress &press)
{
    _host.report(_host.document().fill(press.cell, press.tool));
    return false;
}
