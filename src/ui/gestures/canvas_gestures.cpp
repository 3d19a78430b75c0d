#include "canvas_gestures.h"

#include "level_document.h"
#include "level_widget.h"
#include "tool_names.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>

#include <cstdlib>

namespace {

// "Ctrl+Shift" as the platform writes it ("⇧⌘" on macOS), taken from a
// shortcut with a key after it, as Qt names modifiers only within one.
QString modifier_text(Qt::KeyboardModifiers modifiers, QKeySequence::SequenceFormat format)
{
    QString text = QKeySequence(QKeyCombination(modifiers, Qt::Key_A)).toString(format);
    text.chop(1);
    if (text.endsWith(QLatin1Char('+')))
        text.chop(1);
    return text;
}

QString size_text(int width, int height)
{
    return QStringLiteral("%1 \u00d7 %2").arg(width).arg(height);
}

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
         QStringLiteral("Eyedropper: the cell's kind becomes the tool (an empty cell picks the "
                        "Eraser), even when the hand slips over the cell's edge")},
        {QStringLiteral("Right drag"),
         QStringLiteral("Once past a few pixels and into another cell, captures the rectangle as "
                        "a stamp, which then follows the pointer")},
        {QStringLiteral("Click, holding a stamp"),
         QStringLiteral("Puts the stamp down; its bear or door moves the level's own")},
        {QStringLiteral("Drag inside the captured cells"),
         QStringLiteral("Moves them, leaving empty cells behind; then nothing is held")},
        {QStringLiteral("Escape"),
         QStringLiteral("Takes back the line, rectangle or move being drawn, as does a press of "
                        "another button; else drops the stamp")},
    };
}

CanvasGestures::CanvasGestures(LevelDocument &document, LevelWidget &canvas, QObject *parent)
    : QObject(parent),
      _document(document),
      _canvas(canvas),
      _stamps(document, canvas),
      _report_timer(new QTimer(this))
{
    _report_timer->setSingleShot(true);
    _report_timer->setInterval(REPORT_MS);
    connect(_report_timer, &QTimer::timeout, this, [this] {
        _report.clear();
        show_status();
    });
    // An undo in the middle of a shape: the preview follows the level as it is now.
    connect(&_document, &LevelDocument::level_changed, this, [this](const LevelChange &change) {
        if (_mode == Mode::Shape)
            update_preview();
        _stamps.level_changed(change.whole);
    });
}

void CanvasGestures::press(CellPos cell, QPoint at, Qt::MouseButton button,
                           Qt::KeyboardModifiers modifiers, CellType tool)
{
    if (button != Qt::LeftButton) {
        // Another button takes a shape, a capture or a move back; a stroke goes
        // on as if nothing happened.
        if (_mode == Mode::Shape || _mode == Mode::Capturing || _mode == Mode::Moving) {
            cancel();
        } else if (!_document.stroke().active && button == Qt::RightButton) {
            _mode = Mode::Picking;
            _pick = _to = cell;
            _pick_at = at;
        } else {
            _mode = Mode::Idle;
        }
        return;
    }
    if (_mode == Mode::Capturing) {
        cancel();
        return;
    }
    if (_mode == Mode::Shape)
        end_shape();
    _mode = Mode::Idle;
    if (_stamps.holding()) {
        // Held, a stamp takes every left press: on its own cells to move them,
        // anywhere else to be put down.
        if (_stamps.grabs(cell)) {
            _mode = Mode::Moving;
            _from = _to = cell;
            _moved = false;
        } else {
            report(_stamps.place(cell));
        }
        return;
    }
    const Qt::KeyboardModifiers held = modifiers & FILL;
    if (held == FILL)
        report(_document.fill(cell, tool));
    else if (held == LINE)
        start_shape(Shape::Line, cell, tool);
    else if (held == RECTANGLE)
        start_shape(Shape::Rectangle, cell, tool);
    else if (!_document.press(cell.col, cell.row, tool) && tool == ERASER)
        report(not_erased_text(_document.level().at(cell)));
}

void CanvasGestures::move(CellPos cell, QPoint at, Qt::MouseButtons held)
{
    switch (_mode) {
    case Mode::Shape:
        // The release went elsewhere (another window took the pointer): the
        // shape was never finished, so nothing is made of it.
        if (!(held & Qt::LeftButton)) {
            cancel();
        } else if (cell != _to) {
            _to = cell;
            update_preview();
        }
        return;
    case Mode::Picking:
    case Mode::Capturing:
        if (!(held & Qt::RightButton)) {
            cancel();
        } else if (cell != _to && (_mode == Mode::Capturing || dragged(at))) {
            // Moved on and into another cell, a right press is a capture, no pick:
            // a hand that jitters across a cell's edge still picks.
            _mode = Mode::Capturing;
            _to = cell;
            _stamps.show_capture(_pick, _to);
            show_status();
        }
        return;
    case Mode::Moving:
        if (!(held & Qt::LeftButton)) {
            cancel();
        } else if (cell != _to) {
            _to = cell;
            _moved = true;
            _stamps.show_move(_from, _to);
            show_status();
        }
        return;
    case Mode::Idle:
        break;
    }
    if (held & Qt::LeftButton)
        _document.drag_to(cell.col, cell.row);
    _stamps.point_at(_over_grid ? std::optional<CellPos>(cell) : std::nullopt);
}

void CanvasGestures::release(CellPos cell, Qt::MouseButton button)
{
    const Mode mode = _mode;
    _mode = Mode::Idle;
    _document.end_stroke();
    switch (mode) {
    case Mode::Shape:
        end_shape();
        if (button == Qt::LeftButton)
            report(_document.draw_shape(_shape, _from, cell, _tool));
        return;
    case Mode::Capturing:
        if (button != Qt::RightButton) {
            _mode = mode;
            return;
        }
        if (_stamps.capture(_pick, cell))
            _report.clear(); // the new stamp's own line is what matters now
        else
            report(QStringLiteral("Nothing to capture: the cells beyond the level's width are "
                                  "not part of it"));
        show_status();
        return;
    case Mode::Moving:
        if (button != Qt::LeftButton) {
            _mode = mode;
            return;
        }
        if (_moved) {
            // Moved, the cells are where the hand put them: nothing stays held,
            // so the next click is the tool's again.
            const QRect moved = _stamps.captured();
            _stamps.move(_from, cell);
            _stamps.drop();
            report(QStringLiteral("Moved ") + size_text(moved.width(), moved.height()));
        } else {
            report(_stamps.place(cell));
        }
        show_status();
        return;
    case Mode::Picking:
        // A right click, not a drag: the cell pressed gives the tool, wherever
        // a jittering hand let go.
        if (button == Qt::RightButton) {
            const CellType kind = _document.level().at(_pick);
            const CellType tool = kind == EMPTY ? ERASER : kind;
            if (tool >= 0 && tool < PALETTE_SIZE)
                emit tool_picked(tool);
        }
        return;
    case Mode::Idle:
        return;
    }
}

bool CanvasGestures::dragged(QPoint at) const
{
    return (at - _pick_at).manhattanLength() >= QGuiApplication::styleHints()->startDragDistance();
}

bool CanvasGestures::cancel()
{
    const Mode mode = _mode;
    _mode = Mode::Idle;
    if (mode == Mode::Shape)
        end_shape();
    else if (mode == Mode::Capturing)
        _stamps.cancel_capture();
    else if (mode == Mode::Moving)
        _stamps.cancel_move();
    show_status();
    return mode == Mode::Shape || mode == Mode::Capturing || mode == Mode::Moving;
}

void CanvasGestures::escape()
{
    if (!cancel())
        drop_stamp();
}

void CanvasGestures::drop_stamp()
{
    if (_mode == Mode::Capturing || _mode == Mode::Moving)
        cancel();
    if (!_stamps.holding())
        return;
    _stamps.drop();
    show_status();
}

void CanvasGestures::start_shape(Shape shape, CellPos cell, CellType tool)
{
    _mode = Mode::Shape;
    _shape = shape;
    _tool = tool;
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
    if (!over_grid && _mode == Mode::Idle)
        _stamps.point_at(std::nullopt);
    show_status();
}

void CanvasGestures::modifiers_changed(Qt::KeyboardModifiers modifiers)
{
    _modifiers = modifiers;
    show_status();
}

void CanvasGestures::report(const PlacementTally &tally)
{
    if (tally.refused())
        report(limit_reached_text(tally));
}

void CanvasGestures::report(const std::vector<PlacementTally> &tallies)
{
    report(limit_reached_text(tallies));
}

void CanvasGestures::report(const QString &text)
{
    if (text.isEmpty())
        return;
    _report = text;
    _report_timer->start();
    show_status();
}

void CanvasGestures::copy()
{
    cancel();
    report(_stamps.copy());
}

void CanvasGestures::cut()
{
    cancel();
    report(_stamps.cut());
}

void CanvasGestures::paste()
{
    cancel();
    const QString refused = _stamps.paste();
    if (refused.isEmpty())
        _report.clear();
    report(refused);
    show_status();
}

void CanvasGestures::erase()
{
    cancel();
    report(_stamps.erase());
}

void CanvasGestures::mirror_stamp(Mirror axis)
{
    cancel();
    if (!_stamps.holding()) {
        report(QStringLiteral("No stamp to mirror: right-drag over the grid to capture one, or "
                              "paste one with %1")
                   .arg(QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)));
        return;
    }
    _stamps.mirror(axis);
}

void CanvasGestures::mirror_level()
{
    cancel();
    _stamps.mirror_level();
}

void CanvasGestures::show_status()
{
    QString text;
    if (_mode == Mode::Shape) {
        text = (_shape == Shape::Line ? QStringLiteral("Line ") : QStringLiteral("Rectangle "))
               + size_text(std::abs(_to.col - _from.col) + 1, std::abs(_to.row - _from.row) + 1);
    } else if (_mode == Mode::Capturing) {
        const QRect cells = captured_rect(_document.level(), _pick, _to);
        text = cells.isEmpty()
                   ? QStringLiteral("Capture: beyond the level's width")
                   : QStringLiteral("Capture ") + size_text(cells.width(), cells.height());
    } else if (_mode == Mode::Moving && _moved) {
        const QRect cells = _stamps.captured();
        text = QStringLiteral("Move ") + size_text(cells.width(), cells.height());
    } else if (!_report.isEmpty()) {
        text = _report;
    } else if (_stamps.holding()) {
        text = QStringLiteral("Stamp ") + size_text(_stamps.stamp().width, _stamps.stamp().height)
               + QStringLiteral(": click to place, Esc to drop");
    } else if (_over_grid) {
        const Qt::KeyboardModifiers held = _modifiers & FILL;
        const QString what = held == FILL        ? QStringLiteral("fill")
                             : held == LINE      ? QStringLiteral("line")
                             : held == RECTANGLE ? QStringLiteral("rectangle")
                                                 : QString();
        if (!what.isEmpty())
            text = modifier_text(held, QKeySequence::NativeText) + QStringLiteral(": ") + what;
    }
    if (text == _status)
        return;
    _status = text;
    emit status_changed(text);
}
