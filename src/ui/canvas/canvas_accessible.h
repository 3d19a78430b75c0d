#pragma once

#include "canvas_geometry.h"

#include <optional>

class LevelWidget;

// What a screen reader finds on the editor's canvas: the level as a table
// (QAccessibleTableInterface) of 18 rows and the level's columns, each cell
// named by the kind it holds ("Brick") with its row and column, the keyboard's
// cell cursor as the focused cell, and after the cells the palette as a list
// of the tools with their keys. Installed once; preview canvases keep Qt's own.
void install_canvas_accessibility();

// The cell cursor went to `cell`: the table's focus moves there.
void tell_cursor_moved(LevelWidget *canvas, CellPos cell);
// The cell cursor's announcement changed: told as a change of the description
// of its cell, or of the canvas when no cursor shows.
void tell_announcement(LevelWidget *canvas, std::optional<CellPos> cell);
// The level's width, and so the table's columns, may have changed.
void tell_table_changed(LevelWidget *canvas);
