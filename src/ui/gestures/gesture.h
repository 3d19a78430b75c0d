#pragma once

#include "canvas_geometry.h"
#include "cell_types.h"
#include "level_model.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

class LevelDocument;
class StampTool;

// What the canvas draws over the level for the mouse: a preview of the cells
// an edit would change, the captured cells' dashed outline and the outline of
// where a stamp would land.
struct CanvasOverlay {
    std::vector<CellEdit> preview;
    QRect outline;
    QRect footprint;
};

// A press on the grid, as a gesture starts from it.
struct GesturePress {
    CellPos cell;
    QPoint at; // in canvas pixels
    CellType tool;
};

// What a gesture reaches beyond itself: the level it edits, the stamp held,
// and the owner of the overlay and the status line, which shows and tells.
class GestureHost {
public:
    virtual LevelDocument &document() = 0;
    virtual StampTool &stamps() = 0;
    // What the gesture shows or says has changed.
    virtual void gesture_changed() = 0;
    // Told for a few seconds; nothing when empty.
    virtual void report(const QString &text) = 0;
    virtual void report(const std::vector<PlacementTally> &tallies) = 0;
    virtual void report(const PlacementTally &tally) = 0;
    // A report still showing gives way to what comes now.
    virtual void clear_report() = 0;
    // The eyedropper picked this tool.
    virtual void pick_tool(CellType tool) = 0;

protected:
    ~GestureHost() = default;
};

// One thing the mouse does on the grid, from its press to its release. The
// dispatcher (CanvasGestures) chooses one for a press and hands it the moves
// and the release; it shows what the gesture shows and says what it says.
class Gesture {
public:
    explicit Gesture(GestureHost &host) : _host(host) {}
    virtual ~Gesture() = default;
    Gesture(const Gesture &) = delete;
    Gesture &operator=(const Gesture &) = delete;

    // The button whose press starts it; a press of it while it goes on means
    // its release went elsewhere.
    virtual Qt::MouseButton button() const { return Qt::LeftButton; }
    // True when it goes on until a release; false when the press did it all.
    virtual bool press(const GesturePress &press) = 0;
    // False when it has ended: its button came up elsewhere, so it took itself back.
    virtual bool move(CellPos cell, QPoint at, Qt::MouseButtons held);
    // False when the release is not its button's, and it goes on.
    virtual bool release(CellPos cell, Qt::MouseButton button);

    // Escape, or another button's press.
    enum class Cancel {
        TakenBack, // what it showed is gone and it has ended; the press does no more
        Dropped,   // it had nothing to take back and has ended
        GoesOn,    // what it did is done already and it goes on
    };
    virtual Cancel cancel() { return Cancel::Dropped; }
    // It ends making nothing more of itself: its release went elsewhere, or a
    // press went to the palette.
    virtual void end() { cancel(); }

    // The status line while it goes on; empty: the dispatcher's own.
    virtual QString status_text() const { return {}; }
    // True when it draws the whole overlay itself, in place of the held stamp's.
    virtual bool show(CanvasOverlay &overlay) const;

protected:
    GestureHost &_host;
};

QString size_text(int width, int height);
