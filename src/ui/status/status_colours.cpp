#include "status_colours.h"

QColor link_colour(const QPalette &palette)
{
    return palette.color(QPalette::Link);
}

QColor negative_colour(const QPalette &palette)
{
    // A dark red on a light window, a light red on a dark one.
    const bool dark = palette.color(QPalette::Window).lightnessF() < 0.5;
    return dark ? QColor(255, 107, 107) : QColor(176, 0, 0);
}
