#pragma once

#include "canvas_geometry.h"
#include "cell_types.h"
#include "gesture.h"
#include "level_model.h"
#include "level_shapes.h"
#include "stamp_tool.h"

#include <QKeySequence>
#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class FillGesture;
class LevelDocument;
class LevelWidget;
class MoveGesture;
class PickGesture;
class PlaceGesture;
class QTimer;
class ShapeGesture;
class StrokeGesture;

// One line of the mouse reference: the gesture as a hand makes it, and what it does.
struct GestureHelp {
    QString gesture;
    QString action;
};
// Shown in Help › Keyboard Shortcuts (native key names) and in the README
// (portable ones), in this order.
std::vector<GestureHelp> gesture_reference(QKeySequence::SequenceFormat format);

// What the mouse does on the grid. For each press it chooses one gesture: a
// stroke of the current tool, a line or rectangle drawn with a modifier held,
// the fill, the eyedropper or capture of a right press, and with a stamp held
// its placement or a move of the captured cells. It hands that gesture the
// moves and the release, and is the one that draws the canvas's overlay and
// says what is going on in the status line. The window connects the canvas's
// cell-level signals to it; the palette's presses stay the window's.
class CanvasGestures : public QObject, private GestureHost {
    Q_OBJECT
public:
    CanvasGestures(LevelDocument &document, LevelWidget &canvas, QObject *parent = nullptr);
    ~CanvasGestures() override;

    // `cell` is the grid cell under the pointer (clamped to the grid), `at` the
    // pointer in canvas pixels; `tool` the current tool.
    void press(CellPos cell, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
               CellType tool);
    void move(CellPos cell, QPoint at, Qt::MouseButtons held);
    void release(CellPos cell, Qt::MouseButton button);
    // Takes back a line, rectangle, capture or move under way (true), or drops
    // a pick; a stroke goes on.
    bool cancel();
    // Ends whatever is under way, a stroke too, and makes nothing more of it
    // (a press on the palette, the keyboard taking over).
    void end();
    // Escape: takes back what is under way, or else drops the stamp.
    void escape();
    // A tool was chosen: the plain tool again.
    void drop_stamp();

    // The pointer is over this grid cell, or off the grid, with these
    // modifiers held: the status text names what a left press would draw.
    void hover(std::optional<CellPos> cell, Qt::KeyboardModifiers modifiers);
    void modifiers_changed(Qt::KeyboardModifiers modifiers);
    // A counted kind that did not fit: "Bunny limit 50 reached: 12 of 30 cells
    // placed", for a few seconds.
    void report(const PlacementTally &tally) override;
    void report(const std::vector<PlacementTally> &tallies) override;
    // Anything else to tell for a few seconds; nothing when empty.
    void report(const QString &text) override;

    // The stamp commands of the Edit menu, each told in the status bar.
    void copy();
    void cut();
    void paste();
    void erase();
    void mirror_stamp(Mirror axis);
    void mirror_level();

    StampTool &stamps() override { return *_stamps; }
    bool shape_under_way() const;
    const QString &status_text() const { return _status; }

    static constexpr int REPORT_MS = 4000;

signals:
    // The eyedropper picked this tool.
    void tool_picked(CellType tool);
    void status_changed(const QString &text);

private:
    // GestureHost: what the gestures reach, and only they.
    GestureHost &host() { return *this; }
    LevelDocument &document() override { return _document; }
    void gesture_changed() override;
    void clear_report() override { _report.clear(); }
    void pick_tool(CellType tool) override { emit tool_picked(tool); }

    // The gesture a left press starts, from the modifiers held and the stamp.
    Gesture &left_gesture(CellPos cell, Qt::KeyboardModifiers modifiers);
    // Another press came while `_active` goes on; true when the press does no more.
    bool press_over_active(Qt::MouseButton button);
    void end_active();
    // The held stamp follows the pointer unless a gesture other than a stroke has it.
    bool stamp_follows() const;
    void show_overlay();
    // A report, the held stamp or a modifier's hint, when no gesture says more.
    QString resting_status() const;
    void show_status();

    LevelDocument &_document;
    LevelWidget &_canvas;
    StampTool *_stamps;
    std::unique_ptr<StrokeGesture> _stroke;
    std::unique_ptr<ShapeGesture> _line;
    std::unique_ptr<ShapeGesture> _rectangle;
    std::unique_ptr<FillGesture> _fill;
    std::unique_ptr<PickGesture> _pick;
    std::unique_ptr<PlaceGesture> _place;
    std::unique_ptr<MoveGesture> _move;
    Gesture *_active = nullptr; // the gesture between its press and its release
    bool _over_grid = false;
    Qt::KeyboardModifiers _modifiers;
    QString _report;
    QTimer *_report_timer = nullptr;
    QString _status;
};
