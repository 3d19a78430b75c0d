/*
 * Base defaults: moves keep a gesture going, any release ends it, and it draws no overlay; plus
 * the width × height text.
 */
#include "gesture.h"

bool Gesture::move(CellPos, QPoint, Qt::MouseButtons)
{
    return true;
}

bool Gesture::release(CellPos, Qt::MouseButton)
{
    return true;
}

bool Gesture::show(CanvasOverlay &) const
{
    return false;
}

QString size_text(int width, int height)
{
    return QStringLiteral("%1 \u00d7 %2").arg(width).arg(height);
}
