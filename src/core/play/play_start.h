#pragma once

#include "canvas_geometry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Play from here: the device gets the level with the bear moved to a cell the
// designer chose, so the end of a long level can be tried without playing
// through it. The level being edited stays as it is; only the copy served
// to the device differs.

// Why a chosen cell cannot start the level as it stands.
enum class PlayStartFault {
    None,
    BeyondWidth, // past the end of its row: beyond the level's width, or off the grid
    DoorCell,    // the door stands there
    NoDoor,      // the level has no door to reach
};

// Why `start` cannot start the level whose text is `level_text`, as the
// level writer writes it; None when it can.
PlayStartFault play_start_fault(QByteArrayView level_text, CellPos start);

struct PlayStartText {
    QByteArray text;
    PlayStartFault fault = PlayStartFault::None;
};

// `level_text` with every bear of its rows emptied and the bear put in
// `start`; every other byte as it was. When `start` cannot start the level,
// the text unchanged and the fault.
PlayStartText play_from(const QByteArray &level_text, CellPos start);

// The status bar while a start is chosen: "Device plays from 12, 7", or why
// the device plays from the bear meanwhile.
QString play_start_status(CellPos start, PlayStartFault fault);
// Why Play from Here changed nothing: "Cannot play from 12, 7: the door is there".
QString play_start_refusal(CellPos start, PlayStartFault fault);
// What the receipt adds about the start the device got (`fetched`), while it
// got one or one is in force now (`now`): " · plays from 12, 7", " · plays
// from the bear". Empty when neither.
QString play_start_receipt(std::optional<CellPos> fetched, std::optional<CellPos> now);
