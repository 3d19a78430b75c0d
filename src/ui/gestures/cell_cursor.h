#pragma once

#include "canvas_geometry.h"
#include "canvas_gestures.h"
#include "cell_types.h"
#include "cursor_moves.h"

#include <QKeySequence>
#include <QObject>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

class LevelDocument;
class LevelWidget;
class QKeyEvent;

// The keyboard lines of Help › Keyboard Shortcuts (native key names) and of the
// README (portable ones), in this order.
std::vector<GestureHelp> keyboard_only_reference(QKeySequence::SequenceFormat format);

// Editing without a mouse: a cell cursor on the canvas that the arrow keys
// move, Space or Enter applying the tool there as a left click does (held while
// moving, as a drag does), Shift+arrows extending a rectangle that Space fills
// and the clipboard commands capture, and a held stamp put down at the cursor.
// Every move and edit is told to a screen reader. It is a child of the canvas
// and sees the canvas's keys before the window does: the keys it takes never
// reach the tool keys.
class CellCursor : public QObject {
    Q_OBJECT
public:
    CellCursor(LevelDocument &document, LevelWidget &canvas, CanvasGestures &gestures,
               const CellType &tool);

    // Shown from the first cursor key until a press of the mouse on the grid.
    bool shown() const { return _shown; }
    CellPos cell() const { return _cell; }
    // From the cell where Shift+arrows began to the cursor; empty when none.
    QRect rectangle() const;
    // What was last told to a screen reader.
    const QString &announcement() const { return _announcement; }

    // Cut, Copy and Delete work on a rectangle as on cells a right drag captured:
    // called before them, this captures it.
    void capture_rectangle();
    // After a clipboard command: tells what came of it, and shows a pasted
    // stamp at the cursor.
    void clipboard_command_done(bool pasted);
    // The current tool changed: tells its name.
    void tool_changed();
    void announce(const QString &text);

signals:
    // The cursor went to `cell` (the status bar's position follows it).
    void moved(CellPos cell);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool key_press(const QKeyEvent *event);
    bool key_release(const QKeyEvent *event);
    bool escape();
    void move(CursorMove move, bool extend);
    void start_applying(int key);
    void stop_applying();
    void mouse_pressed(CellPos cell);
    void level_changed(bool whole);
    void show_on_canvas();
    // The cursor's cell as a pointer would be on it: its centre, in canvas pixels.
    QPoint pixel() const;
    // The refusal met while applying, else what the cursor's cell holds now.
    void tell_outcome();

    LevelDocument &_document;
    LevelWidget &_canvas;
    CanvasGestures &_gestures;
    const CellType &_tool;
    CellPos _cell;
    bool _shown = false;
    std::optional<CellPos> _anchor;
    int _applying_key = 0; // the Space or Enter key held down to apply, or 0
    bool _acting = false;  // a refusal now is one of ours
    QString _refusal;
    QString _announcement;
};
