#pragma once

#include "canvas_geometry.h"
#include "cell_types.h"
#include "level_model.h"
#include "level_shapes.h"
#include "stamp_tool.h"

#include <QKeySequence>
#include <QObject>
#include <QPoint>
#include <QString>

#include <vector>

class LevelDocument;
class LevelWidget;
class QTimer;

// One line of the mouse reference: the gesture as a hand makes it, and what it does.
struct GestureHelp {
    QString gesture;
    QString action;
};
// Shown in Help › Keyboard Shortcuts (native key names) and in the README
// (portable ones), in this order.
std::vector<GestureHelp> gesture_reference(QKeySequence::SequenceFormat format);

// What the mouse does on the grid: the press and drag of the current tool,
// lines and rectangles drawn with a modifier held and previewed until the button
// is let go, the fill, the eyedropper on a right click, and stamps: a right drag
// captures one, a click puts it down, a drag from inside the captured cells
// moves them. The window hands it the grid's presses, moves and releases; the
// palette's presses stay the window's.
class CanvasGestures : public QObject {
    Q_OBJECT
public:
    CanvasGestures(LevelDocument &document, LevelWidget &canvas, QObject *parent = nullptr);

    // `cell` is the grid cell under the pointer (clamped to the grid), `at` the
    // pointer in canvas pixels; `tool` the current tool.
    void press(CellPos cell, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
               CellType tool);
    void move(CellPos cell, QPoint at, Qt::MouseButtons held);
    void release(CellPos cell, Qt::MouseButton button);
    // Ends whatever is under way and makes nothing of it (a press on the
    // palette). True when a line, rectangle, capture or move was taken back.
    bool cancel();
    // Escape: takes back what is under way, or else drops the stamp.
    void escape();
    // A tool was chosen: the plain tool again.
    void drop_stamp();

    // The pointer is over the grid, or not, with these modifiers held: the status
    // text names what a left press would draw.
    void hover(bool over_grid, Qt::KeyboardModifiers modifiers);
    void modifiers_changed(Qt::KeyboardModifiers modifiers);
    // A counted kind that did not fit: "Bunny limit 50 reached: 12 of 30 cells
    // placed", for a few seconds.
    void report(const PlacementTally &tally);
    void report(const std::vector<PlacementTally> &tallies);
    // Anything else to tell for a few seconds; nothing when empty.
    void report(const QString &text);

    // The stamp commands of the Edit menu, each told in the status bar.
    void copy();
    void cut();
    void paste();
    void erase();
    void mirror_stamp(Mirror axis);
    void mirror_level();

    StampTool &stamps() { return _stamps; }
    bool shape_under_way() const { return _mode == Mode::Shape; }
    const QString &status_text() const { return _status; }

    static constexpr int REPORT_MS = 4000;

signals:
    // The eyedropper picked this tool.
    void tool_picked(CellType tool);
    void status_changed(const QString &text);

private:
    enum class Mode { Idle, Shape, Picking, Capturing, Moving };

    void start_shape(Shape shape, CellPos cell, CellType tool);
    void update_preview();
    void end_shape();
    void show_status();
    // The pointer has gone far enough from the right press for a drag.
    bool dragged(QPoint at) const;

    LevelDocument &_document;
    LevelWidget &_canvas;
    Mode _mode = Mode::Idle;
    Shape _shape = Shape::Line;
    CellType _tool = EMPTY;
    CellPos _from;
    CellPos _to;
    CellPos _pick;
    QPoint _pick_at; // where the right press was, in pixels
    bool _moved = false; // a press on the captured cells has become a drag
    StampTool _stamps;
    bool _over_grid = false;
    Qt::KeyboardModifiers _modifiers;
    QString _report;
    QTimer *_report_timer = nullptr;
    QString _status;
};
