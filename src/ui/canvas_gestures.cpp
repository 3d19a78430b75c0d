/*
 * Turns pointer presses, moves and releases on grid cells into edits of the level document, and
 * keeps a one-line status text about the gesture under way. A left press chooses the gesture from
 * the held Shift and Control modifiers: both fill at once, one of them starts a line or rectangle
 * whose preview is replanned on each move and drawn on a left release, and neither starts a stroke
 * that the document paints as the pointer drags. A right press outside a stroke arms the
 * eyedropper. `_mode` is the state every handler reads and resets, and a single-shot timer clears
 * refusal reports from the status.
 */
#include "canvas_gestures.h"

#include "level_document.h"
#include "level_widget.h"
#include "tool_names.h"

#include <QTimer>

#include <cstdlib>

namespace {

// "Ctrl+Shift" as the platform writes it ("⇧⌘" on macOS), taken from a
// shortcut with a key after it, as Qt names modifiers only within one.
QString modifier_text(Qt::KeyboardModifiers modifiers, QKeySequence::SequenceFormat format)
{
    // `Key_A` is there only because Qt names modifiers inside a full shortcut; in portable text
    // Ctrl+Shift gives "Ctrl+Shift+A", which loses the "A" here and the "+" next, leaving
    // "Ctrl+Shift".
    QString text = QKeySequence(QKeyCombination(modifiers, Qt::Key_A)).toString(format);
    text.chop(1);
    // Native macOS text puts no separator before the key, so this second chop happens only where a
    // "+" is left.
    if (text.endsWith(QLatin1Char('+')))
        text.chop(1);
    return text;
}

// Modifiers are always masked with `FILL` before these are compared, so Control with Shift means
// fill rather than line or rectangle, and Alt or Meta held as well changes nothing.
constexpr Qt::KeyboardModifiers LINE = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers RECTANGLE = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers FILL = Qt::ControlModifier | Qt::ShiftModifier;

} // namespace

std::vector<GestureHelp> gesture_reference(QKeySequence::SequenceFormat format)
{
    const QString line = modifier_text(LINE, format);
    const QString rectangle = modifier_text(RECTANGLE, format);
    const QString fill = modifier_text(FILL, format);
    return {
        {QStringLiteral("Click"),
         QStringLiteral("Puts the tool in the cell; a click on the tool's own kind takes it away")},
        {QStringLiteral("Drag"),
         QStringLiteral("Paints every cell the pointer crosses with what the press put")},
        {line + QStringLiteral(" + drag"), QStringLiteral("Line from the press to the pointer")},
        {rectangle + QStringLiteral(" + drag"), QStringLiteral("Filled rectangle")},
        {fill + QStringLiteral(" + click"),
         QStringLiteral("Fill: the cells of the clicked kind joined to it at their sides take the tool")},
        {QStringLiteral("Right click"),
         QStringLiteral("Eyedropper: the cell's kind becomes the tool (an empty cell picks the Eraser)")},
        {QStringLiteral("Escape"),
         QStringLiteral("Takes back the line or rectangle being drawn, as does a press of another button")},
    };
}

CanvasGestures::CanvasGestures(LevelDocument &document, LevelWidget &canvas, QObject *parent)
    : QObject(parent), _document(document), _canvas(canvas), _report_timer(new QTimer(this))
{
    // `start()` on a running single-shot timer restarts it, so each new refusal keeps the report
    // up for a full `REPORT_MS` more.
    _report_timer->setSingleShot(true);
    _report_timer->setInterval(REPORT_MS);
    connect(_report_timer, &QTimer::timeout, this, [this] {
        _report.clear();
        show_status();
    });
    // An undo in the middle of a shape: the preview follows the level as it is now.
    connect(&_document, &LevelDocument::level_changed, this, [this] {
        if (_mode == Mode::Shape)
            update_preview();
    });
}

void CanvasGestures::press(CellPos cell, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                           CellType tool)
{
    // Only the left button edits; a right press during a stroke, or a middle press, goes to Idle,
    // so its release picks nothing.
    if (button != Qt::LeftButton) {
        // Another button takes a shape back; a stroke goes on as if nothing happened.
        if (_mode == Mode::Shape) {
            cancel();
        } else if (!_document.stroke().active && button == Qt::RightButton) {
            _mode = Mode::Picking;
            _pick = cell;
        } else {
            _mode = Mode::Idle;
        }
        return;
    }
    if (_mode == Mode::Shape)
        end_shape();
    _mode = Mode::Idle;
    // For example, Ctrl+Shift+Alt masks to `FILL` and fills, while Shift alone masks to `LINE`.
    const Qt::KeyboardModifiers held = modifiers & FILL;
    if (held == FILL)
        report(_document.fill(cell, tool));
    else if (held == LINE)
        start_shape(Shape::Line, cell, tool);
    else if (held == RECTANGLE)
        start_shape(Shape::Rectangle, cell, tool);
    else
        _document.press(cell.col, cell.row, tool);
}

void CanvasGestures::move(CellPos cell, Qt::MouseButtons held)
{
    if (!(held & Qt::LeftButton)) {
        // The release went elsewhere (another window took the pointer): the
        // shape was never finished, so nothing is made of it.
        if (_mode == Mode::Shape)
            cancel();
        return;
    }
    if (_mode == Mode::Shape) {
        // Moves within one cell skip the replanning, so the preview is recomputed once per cell
        // crossed, not once per pixel.
        if (cell == _to)
            return;
        _to = cell;
        update_preview();
        return;
    }
    _document.drag_to(cell.col, cell.row);
}

void CanvasGestures::release(CellPos cell, Qt::MouseButton button)
{
    // The mode is read and reset first, so every release, of any button, leaves the gestures Idle.
    const Mode mode = _mode;
    _mode = Mode::Idle;
    _document.end_stroke();
    if (mode == Mode::Shape) {
        end_shape();
        // A shape released by another button only loses its preview and is not drawn.
        if (button == Qt::LeftButton)
            report(_document.draw_shape(_shape, _from, cell, _tool));
        return;
    }
    // A right click, not a drag: the pointer is still in the cell it was pressed on.
    if (mode == Mode::Picking && button == Qt::RightButton && cell == _pick) {
        const CellType kind = _document.level().grid[cell.col][cell.row];
        // An empty cell picks the eraser; the range check keeps any kind outside the palette from
        // becoming the tool.
        const CellType tool = kind == EMPTY ? ERASER : kind;
        if (tool >= 0 && tool < PALETTE_SIZE)
            emit tool_picked(tool);
    }
}

// Returns whether a shape was taken back, so a caller can tell if there was anything to cancel.
bool CanvasGestures::cancel()
{
    const bool shape = _mode == Mode::Shape;
    if (shape)
        end_shape();
    _mode = Mode::Idle;
    return shape;
}

void CanvasGestures::start_shape(Shape shape, CellPos cell, CellType tool)
{
    _mode = Mode::Shape;
    _shape = shape;
    _tool = tool;
    // From and to start equal, so the first preview is the pressed cell alone and the status reads
    // "1 × 1".
    _from = _to = cell;
    update_preview();
}

void CanvasGestures::update_preview()
{
    _canvas.set_shape_preview(plan_shape(_document.level(), _shape, _from, _to, _tool).edits);
    show_status();
}

void CanvasGestures::end_shape()
{
    _mode = Mode::Idle;
    _canvas.set_shape_preview({});
    show_status();
}

void CanvasGestures::hover(bool over_grid, Qt::KeyboardModifiers modifiers)
{
    _over_grid = over_grid;
    _modifiers = modifiers;
    show_status();
}

void CanvasGestures::modifiers_changed(Qt::KeyboardModifiers modifiers)
{
    _modifiers = modifiers;
    show_status();
}

void CanvasGestures::report(const PlacementTally &tally)
{
    // A tally with nothing refused leaves any report still showing, and its timer, untouched.
    if (!tally.refused())
        return;
    _report = limit_reached_text(tally);
    _report_timer->start();
    show_status();
}

void CanvasGestures::show_status()
{
    QString text;
    if (_mode == Mode::Shape) {
        text = QStringLiteral("%1 %2 \u00d7 %3")
                   .arg(_shape == Shape::Line ? QStringLiteral("Line") : QStringLiteral("Rectangle"))
                   .arg(std::abs(_to.col - _from.col) + 1)
                   .arg(std::abs(_to.row - _from.row) + 1);
    } else if (!_report.isEmpty()) {
        text = _report;
    } else if (_over_grid) {
        const Qt::KeyboardModifiers held = _modifiers & FILL;
        const QString what = held == FILL        ? QStringLiteral("fill")
                             : held == LINE      ? QStringLiteral("line")
                             : held == RECTANGLE ? QStringLiteral("rectangle")
                                                 : QString();
        if (!what.isEmpty())
            text = modifier_text(held, QKeySequence::NativeText) + QStringLiteral(": ") + what;
    }
    // The signal fires only on a real change, so hovering from cell to cell with the same hint
    // emits nothing.
    if (text == _status)
        return;
    _status = text;
    emit status_changed(text);
}
