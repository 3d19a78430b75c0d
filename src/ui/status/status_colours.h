#pragma once

#include <QColor>
#include <QPalette>

// Colours for the status bar's words that must stand out, taken from the
// window's palette so that a dark theme keeps them readable.

// What can be clicked: the palette's link colour.
QColor link_colour(const QPalette &palette);
// What is wrong or refused: a red that keeps its contrast against the
// window's background, light or dark. Qt's palette has no role for it.
QColor negative_colour(const QPalette &palette);
