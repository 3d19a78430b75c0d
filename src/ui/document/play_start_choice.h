#pragma once

#include "canvas_geometry.h"
#include "level_server.h"
#include "play_start.h"

#include <QObject>

#include <optional>

class LevelDocument;

// The cell the device starts the level from while the designer tries a part
// of it (Edit › Play from Here), kept beside the document and never in it: no
// history step, no change of the saved flag, and Save, the recovery copy and
// the recent levels keep the level as edited. Only the current level served
// to the device has the bear moved.
class PlayStartChoice : public QObject {
    Q_OBJECT
public:
    explicit PlayStartChoice(const LevelDocument &document, QObject *parent = nullptr);

    // The chosen cell; none while the device starts where the bear stands.
    const std::optional<CellPos> &cell() const { return _cell; }
    // Why the chosen cell cannot start the level as it stands now (after an
    // edit, a narrower width): the device then gets the level as it is.
    PlayStartFault fault() const { return _fault; }
    // The chosen cell while the device gets the bear there.
    std::optional<CellPos> in_force() const;

    // Chooses `cell` if it can start the level as it stands; otherwise
    // changes nothing and says why.
    PlayStartFault choose(CellPos cell);
    // The device starts where the bear stands again.
    void end();

    // The current level as the device gets it, with its revision; safe on the
    // level server's thread.
    ServedLevel served_level() const;

signals:
    // Chosen, ended, or its fault changed with the level.
    void changed();

private:
    void recheck();

    const LevelDocument &_document;
    // Written on the GUI thread under the document's lock, so the server reads
    // a level and a start that stood together.
    std::optional<CellPos> _cell;
    PlayStartFault _fault = PlayStartFault::None;
};
