/*
 * Routes the canvas's cell-level mouse events to one gesture at a time and keeps the overlay and
 * status line in step with it. press picks a gesture from the button, the modifiers and whether a
 * stamp is held, and keeps it in _active only when that gesture's own press accepts. move and
 * release then go to that gesture until its release returns true or it is cancelled or ended.
 * After each change of _active, show_overlay and show_status draw from the active gesture first,
 * and otherwise from the stamp tool or a timed report.
 */
#include "canvas_gestures.h"

#include "fill_gesture.h"
#include "level_document.h"
#include "level_widget.h"
#include "move_gesture.h"
#include "pick_gesture.h"
#include "place_gesture.h"
#include "shape_gesture.h"
#include "stroke_gesture.h"
#include "tool_names.h"

#include <QTimer>

#include <utility>

namespace {

// "Ctrl+Shift" as the platform writes it ("⇧⌘" on macOS), taken from a
// shortcut with a key after it, as Qt names modifiers only within one.
QString modifier_text(Qt::KeyboardModifiers modifiers, QKeySequence::SequenceFormat format)
{
    // The key is there only so Qt prints the modifiers: Ctrl+Shift prints as "Ctrl+Shift+A", and
    // chopping the A and then the plus leaves "Ctrl+Shift"; a form that joins without a plus only
    // loses the key.
    QString text = QKeySequence(QKeyCombination(modifiers, Qt::Key_A)).toString(format);
    text.chop(1);
    if (text.endsWith(QLatin1Char('+')))
        text.chop(1);
    return text;
}

// left_gesture and resting_status both mask the held modifiers with FILL and compare the result
// against these three, so each must lie within FILL and no two may be equal.
constexpr Qt::KeyboardModifiers LINE = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers RECTANGLE = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers FILL = Qt::ControlModifier | Qt::ShiftModifier;

} // namespace

// The modifier names are built in the requested format, so one table serves both the native and
// the portable listing.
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

// The stamp tool is a QObject child owned by this object; each gesture is built over host(), which
// is this object seen as its GestureHost, and is owned by its unique_ptr.
CanvasGestures::CanvasGestures(LevelDocument &document, LevelWidget &canvas, QObject *parent)
    : QObject(parent),
      _document(document),
      _canvas(canvas),
      _stamps(new StampTool(document, this)),
      _stroke(std::make_unique<StrokeGesture>(host())),
      _line(std::make_unique<ShapeGesture>(host(), Shape::Line)),
      _rectangle(std::make_unique<ShapeGesture>(host(), Shape::Rectangle)),
      _fill(std::make_unique<FillGesture>(host())),
      _pick(std::make_unique<PickGesture>(host())),
      _place(std::make_unique<PlaceGesture>(host())),
      _move(std::make_unique<MoveGesture>(host())),
      _report_timer(new QTimer(this))
{
    // One-shot: each report restarts it, and when it fires the report is cleared so the status
    // falls back to the gesture's or the resting text.
    _report_timer->setSingleShot(true);
    _report_timer->setInterval(REPORT_MS);
    connect(_report_timer, &QTimer::timeout, this, [this] {
        _report.clear();
        show_status();
    });
    connect(_stamps, &StampTool::changed, this, &CanvasGestures::show_overlay);
    // An undo in the middle of a shape: the preview follows the level as it is
    // now, as does the stamp's.
    connect(&_document, &LevelDocument::level_changed, this,
            [this](const LevelChange &change) { _stamps->level_changed(change.whole); });
    // A stroke's press or drag step met a limit; shapes, fills and stamps
    // report theirs in what they return.
    connect(&_document, &LevelDocument::placement_refused, this,
            [this](CellType kind, int placed, int wanted) {
                report(PlacementTally{kind, placed, wanted});
            });
}

CanvasGestures::~CanvasGestures() = default;

Gesture &CanvasGestures::left_gesture(CellPos cell, Qt::KeyboardModifiers modifiers)
{
    // Held, a stamp takes every left press: on its own cells to move them,
    // anywhere else to be put down.
    if (_stamps->holding())
        return _stamps->grabs(cell) ? static_cast<Gesture &>(*_move) : *_place;
    // Masking to Ctrl and Shift ignores Alt and the rest, so Ctrl+Alt still draws a rectangle;
    // with both Ctrl and Shift held, the fill is chosen before the single-modifier cases are
    // tried.
    const Qt::KeyboardModifiers held = modifiers & FILL;
    if (held == FILL)
        return *_fill;
    if (held == LINE)
        return *_line;
    if (held == RECTANGLE)
        return *_rectangle;
    return *_stroke;
}

bool CanvasGestures::press_over_active(Qt::MouseButton button)
{
    // Called only with _active set; false means the press goes on to start a new gesture, and true
    // means it is consumed.
    Gesture *gesture = _active;
    if (button == Qt::LeftButton && gesture->button() == Qt::LeftButton) {
        // A left drag's release went elsewhere (another window took the
        // pointer): it ends as it is, and the press starts afresh.
        _active = nullptr;
        gesture->end();
        show_overlay();
        return false;
    }
    // Another button: a line, rectangle, capture or move is taken back and the
    // press does no more; a stroke goes on as if nothing happened.
    switch (gesture->cancel()) {
    case Gesture::Cancel::TakenBack:
        end_active();
        return true;
    case Gesture::Cancel::GoesOn:
        return true;
    // A pick only drops, and the press then goes on to start whatever its button starts.
    case Gesture::Cancel::Dropped:
        _active = nullptr;
        return false;
    }
    // Reached only for a Cancel value outside the three handled above.
    return false;
}

void CanvasGestures::press(CellPos cell, QPoint at, Qt::MouseButton button,
                           Qt::KeyboardModifiers modifiers, CellType tool)
{
    if (_active && press_over_active(button))
        return;
    // Middle and other buttons start nothing but still refresh the status.
    Gesture *gesture = button == Qt::LeftButton    ? &left_gesture(cell, modifiers)
                       : button == Qt::RightButton ? static_cast<Gesture *>(_pick.get())
                                                   : nullptr;
    // A gesture whose press declines stays inactive, so the moves and release that follow are
    // ignored.
    if (gesture && gesture->press({cell, at, tool}))
        _active = gesture;
    show_status();
}

void CanvasGestures::move(CellPos cell, QPoint at, Qt::MouseButtons held)
{
    // Decided before the gesture sees the move, so a gesture cut short here still keeps the stamp
    // from following on this move.
    const bool follows = stamp_follows();
    // A false return means the gesture's button is no longer held.
    if (_active && !_active->move(cell, at, held)) {
        // Its button came up elsewhere: the gesture was never finished, so
        // nothing is made of it.
        _active->cancel();
        end_active();
    }
    if (follows)
        _stamps->point_at(_over_grid ? std::optional<CellPos>(cell) : std::nullopt);
}

void CanvasGestures::release(CellPos cell, Qt::MouseButton button)
{
    // No longer under way while its release commits, so the level's change
    // does not draw its preview once more.
    Gesture *gesture = std::exchange(_active, nullptr);
    if (!gesture)
        return;
    // A false release, such as another button's, leaves the gesture under way, so it is put back
    // as the active one.
    if (!gesture->release(cell, button)) {
        _active = gesture;
        return;
    }
    show_overlay();
    show_status();
}

bool CanvasGestures::cancel()
{
    bool taken_back = false;
    // TakenBack and Dropped both clear _active, but only TakenBack counts as something undone;
    // GoesOn leaves a stroke running.
    if (_active) {
        switch (_active->cancel()) {
        case Gesture::Cancel::TakenBack:
            taken_back = true;
            _active = nullptr;
            break;
        case Gesture::Cancel::Dropped:
            _active = nullptr;
            break;
        case Gesture::Cancel::GoesOn:
            break;
        }
    }
    show_overlay();
    show_status();
    return taken_back;
}

void CanvasGestures::end()
{
    // Unlike cancel, this ends every gesture, a stroke included.
    if (Gesture *gesture = std::exchange(_active, nullptr))
        gesture->end();
    show_overlay();
    show_status();
}

void CanvasGestures::end_active()
{
    // The callers have already cancelled or ended the gesture; this only forgets it and redraws.
    _active = nullptr;
    show_overlay();
    show_status();
}

void CanvasGestures::escape()
{
    // Dropped, GoesOn and nothing under way all fall through to dropping the stamp.
    if (!cancel())
        drop_stamp();
}

void CanvasGestures::drop_stamp()
{
    // A capture or a move works on the stamp; a pick, a shape and a stroke go on.
    if (_active == _move.get() || (_active == _pick.get() && _pick->capturing()))
        cancel();
    // With nothing held there is nothing to drop, and the status is left as it was.
    if (!_stamps->holding())
        return;
    _stamps->drop();
    show_status();
}

bool CanvasGestures::shape_under_way() const
{
    return _active == _line.get() || _active == _rectangle.get();
}

bool CanvasGestures::stamp_follows() const
{
    // A stroke lets the stamp keep tracking the pointer; any other gesture has the pointer while
    // it lasts.
    return !_active || _active == _stroke.get();
}

void CanvasGestures::gesture_changed()
{
    show_overlay();
    show_status();
}

void CanvasGestures::show_overlay()
{
    // The one writer of the canvas's overlay: the gesture under way, or else
    // the held stamp.
    CanvasOverlay overlay;
    // All three canvas layers are set every time, so a part this overlay leaves empty clears what
    // the previous overlay drew.
    if (!_active || !_active->show(overlay))
        overlay = _stamps->overlay();
    _canvas.set_shape_preview(overlay.preview);
    _canvas.set_captured_outline(overlay.outline);
    _canvas.set_stamp_footprint(overlay.footprint);
}

void CanvasGestures::hover(std::optional<CellPos> cell, Qt::KeyboardModifiers modifiers)
{
    _over_grid = cell.has_value();
    _modifiers = modifiers;
    // Off the grid the stamp's footprint is hidden, unless a gesture other than a stroke has the
    // pointer.
    if (!_over_grid && stamp_follows())
        _stamps->point_at(std::nullopt);
    show_status();
}

void CanvasGestures::modifiers_changed(Qt::KeyboardModifiers modifiers)
{
    _modifiers = modifiers;
    show_status();
}

void CanvasGestures::report(const PlacementTally &tally)
{
    // Only a tally with something refused is shown.
    if (tally.refused())
        report(limit_reached_text(tally));
}

void CanvasGestures::report(const std::vector<PlacementTally> &tallies)
{
    report(limit_reached_text(tallies));
}

void CanvasGestures::report(const QString &text)
{
    // Empty text leaves the current report and its timer untouched.
    if (text.isEmpty())
        return;
    _report = text;
    // Restarted on each report, so the latest one stays up for the full REPORT_MS of 4000 ms.
    _report_timer->start();
    show_status();
}

void CanvasGestures::copy()
{
    // Each Edit command first takes back any shape or move under way, so the stamp tool works on
    // the level as it stands.
    cancel();
    report(_stamps->copy());
}

void CanvasGestures::cut()
{
    cancel();
    report(_stamps->cut());
}

void CanvasGestures::paste()
{
    cancel();
    const QString refused = _stamps->paste();
    // A paste that succeeds clears any older report so the status names the held stamp; report
    // ignores empty text, so the status is refreshed explicitly.
    if (refused.isEmpty())
        _report.clear();
    report(refused);
    show_status();
}

void CanvasGestures::erase()
{
    cancel();
    report(_stamps->erase());
}

void CanvasGestures::mirror_stamp(Mirror axis)
{
    cancel();
    // Without a stamp the command only tells how to get one, naming the platform's own paste
    // shortcut.
    if (!_stamps->holding()) {
        report(QStringLiteral("No stamp to mirror: right-drag over the grid to capture one, or "
                              "paste one with %1")
                   .arg(QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)));
        return;
    }
    _stamps->mirror(axis);
}

void CanvasGestures::mirror_level()
{
    cancel();
    _stamps->mirror_level();
}

QString CanvasGestures::resting_status() const
{
    // Precedence: a timed report first, then the held stamp, then a hint for the modifiers held
    // over the grid.
    if (!_report.isEmpty())
        return _report;
    if (_stamps->holding())
        return QStringLiteral("Stamp ")
               + size_text(_stamps->stamp().width, _stamps->stamp().height)
               + QStringLiteral(": click to place, Esc to drop");
    if (!_over_grid)
        return {};
    const Qt::KeyboardModifiers held = _modifiers & FILL;
    const QString what = held == FILL        ? QStringLiteral("fill")
                         : held == LINE      ? QStringLiteral("line")
                         : held == RECTANGLE ? QStringLiteral("rectangle")
                                             : QString();
    if (what.isEmpty())
        return {};
    // With Shift held over the grid this gives "Shift: line".
    return modifier_text(held, QKeySequence::NativeText) + QStringLiteral(": ") + what;
}

void CanvasGestures::show_status()
{
    // The active gesture's own text wins, and an empty one falls back to the resting text.
    QString text = _active ? _active->status_text() : QString();
    if (text.isEmpty())
        text = resting_status();
    // The signal is emitted only when the text actually changes.
    if (text == _status)
        return;
    _status = text;
    emit status_changed(text);
}
