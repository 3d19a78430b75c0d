#pragma once

#include "cell_types.h"
#include "level_model.h"

#include <QString>

#include <vector>

// What the designer reads about a tool: its name and the key that reaches it.
// The keys come from the same tables the key handler steps through (palette.h).

// "Brick", "Orange portal"; empty for a kind that is no palette tool.
QString tool_name(CellType tool);
// What a cell holds: "Brick", "Orange portal"; "Empty" for an empty cell and
// "Outside" for one beyond the level's width.
QString kind_name(CellType kind);
// The key whose release reaches the tool ("b"), or empty when no key does.
QString tool_key(CellType tool);
// "Brick — b"; a tool that no key reaches says "Space/Tab cycle".
QString tool_caption(CellType tool);

// What the Eraser says on the bear or the door, which it leaves alone: "The
// bear is moved by placing it, not erased: …". Empty for any other kind.
QString not_erased_text(CellType piece);

// "Bunny limit 50 reached"; empty for a kind outside the counted classes.
QString limit_reached_text(CellType kind);
// "Bunny limit 50 reached: 12 of 30 cells placed"; for a single cell, the limit alone.
QString limit_reached_text(const PlacementTally &tally);
// The refused ones of `tallies`, each as above, joined by "; "; empty when none was refused.
QString limit_reached_text(const std::vector<PlacementTally> &tallies);
