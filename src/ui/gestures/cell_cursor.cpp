/*
 * Drives the canvas from the keyboard through a cell cursor. An event filter on the canvas turns
 * arrow and paging keys into cursor moves, with Shift keeping an anchor that spans a rectangle.
 * Space or Return becomes one of three things: a direct rectangle draw, a direct stamp placement,
 * or a left press handed to CanvasGestures, which later moves and the key's release continue.
 * Refusals that the document reports are kept only while _acting is set around these calls. Each
 * step ends with announce, which stores the text and passes it to the canvas's accessibility
 * layer, and a mouse press on the grid hides the cursor.
 */
#include "cell_cursor.h"

#include "canvas_accessible.h"
#include "level_document.h"
#include "level_widget.h"
#include "tool_names.h"

#include <QKeyEvent>

#include <utility>

namespace {

// Shift extends a rectangle and Ctrl jumps; a keypad arrow is an arrow. Alt
// and Meta belong to others.
constexpr Qt::KeyboardModifiers CURSOR_MODIFIERS =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier;

// Any modifier outside Shift, Ctrl and Keypad, Alt for one, means no cursor move. Ctrl turns the
// arrows into jumps and is ignored by Home, End and the page keys; Shift never changes the move,
// only whether key_press extends the rectangle.
std::optional<CursorMove> cursor_move(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & ~CURSOR_MODIFIERS)
        return std::nullopt;
    const bool jump = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Left:
        return jump ? CursorMove::KindLeft : CursorMove::Left;
    case Qt::Key_Right:
        return jump ? CursorMove::KindRight : CursorMove::Right;
    case Qt::Key_Up:
        return jump ? CursorMove::KindUp : CursorMove::Up;
    case Qt::Key_Down:
        return jump ? CursorMove::KindDown : CursorMove::Down;
    case Qt::Key_Home:
        return CursorMove::RowStart;
    case Qt::Key_End:
        return CursorMove::RowEnd;
    case Qt::Key_PageUp:
        return CursorMove::Top;
    case Qt::Key_PageDown:
        return CursorMove::Bottom;
    default:
        return std::nullopt;
    }
}

// Shift is allowed, so Shift+Space applies too, and the keypad's Enter counts as well.
bool is_apply_key(const QKeyEvent *event)
{
    const int key = event->key();
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

QString keys(std::initializer_list<QKeyCombination> combinations,
             QKeySequence::SequenceFormat format)
{
    QStringList names;
    for (QKeyCombination combination : combinations)
        names << QKeySequence(combination).toString(format);
    return names.join(QStringLiteral(" / "));
}

// QRect counts both corner cells, so a rectangle from column 2 to column 4 in one row gives "3 ×
// 1".
QString size_text(const QRect &cells)
{
    return QStringLiteral("%1 \u00d7 %2").arg(cells.width()).arg(cells.height());
}

} // namespace

std::vector<GestureHelp> keyboard_only_reference(QKeySequence::SequenceFormat format)
{
    const auto arrows = [format](Qt::KeyboardModifiers modifiers) {
        return keys({modifiers | Qt::Key_Left, modifiers | Qt::Key_Right, modifiers | Qt::Key_Up,
                     modifiers | Qt::Key_Down},
                    format);
    };
    // The Copy and Cut row takes the first key combination of each platform shortcut, so its names
    // follow the platform.
    return {
        {arrows(Qt::NoModifier), QStringLiteral("Shows the cell cursor and moves it one cell")},
        {arrows(Qt::ControlModifier),
         QStringLiteral("To the next cell of another kind along that line, else to its end")},
        {keys({Qt::Key_Home, Qt::Key_End}, format),
         QStringLiteral("First and last column of the row, within the level's width")},
        {keys({Qt::Key_PageUp, Qt::Key_PageDown}, format),
         QStringLiteral("Top and bottom row")},
        {keys({Qt::Key_Space, Qt::Key_Return}, format),
         QStringLiteral("Puts the tool in the cursor's cell as a click does; held while the "
                        "cursor moves, paints as a drag does")},
        {arrows(Qt::ShiftModifier),
         QStringLiteral("Extends a rectangle from the cursor; Space fills it as a Ctrl-drag "
                        "does")},
        {keys({QKeySequence(QKeySequence::Copy)[0], QKeySequence(QKeySequence::Cut)[0]}, format)
             + QStringLiteral(" on a rectangle"),
         QStringLiteral("Captures it as a stamp, as a right drag does, and copies or cuts it")},
        {QStringLiteral("Space, holding a stamp"),
         QStringLiteral("Puts the stamp down at the cursor")},
        {keys({Qt::Key_Escape}, format),
         QStringLiteral("Drops the rectangle; else takes back what is under way or drops the "
                        "stamp")},
        {keys({Qt::Key_Tab}, format),
         QStringLiteral("Next tool in palette order; Space too while no cursor shows")},
    };
}

// Parented to the canvas; _tool is held by reference, so every use reads the current tool.
CellCursor::CellCursor(LevelDocument &document, LevelWidget &canvas, CanvasGestures &gestures,
                       const CellType &tool)
    : QObject(&canvas), _document(document), _canvas(canvas), _gestures(gestures), _tool(tool)
{
    // Installed after the window's own filter, so it sees the keys first.
    canvas.installEventFilter(this);
    // Connected before the window hands the canvas's presses to the gestures.
    connect(&canvas, &LevelWidget::grid_pressed, this,
            [this](const CanvasHit &hit) { mouse_pressed(hit.cell); });
    connect(&document, &LevelDocument::level_changed, this,
            [this](const LevelChange &change) { level_changed(change.whole); });
    connect(&document, &LevelDocument::placement_refused, this,
            [this](CellType kind, int placed, int wanted) {
                // Only refusals caused by this object's own calls, bracketed by _acting, are kept
                // for the next announcement.
                if (_acting)
                    _refusal = limit_reached_text(PlacementTally{kind, placed, wanted});
            });
}

QRect CellCursor::rectangle() const
{
    // Empty without an anchor, and normalized so the anchor may lie on either side of the cursor.
    if (!_anchor)
        return {};
    return QRect(QPoint(_anchor->col, _anchor->row), QPoint(_cell.col, _cell.row)).normalized();
}

bool CellCursor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &_canvas)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return key_press(static_cast<QKeyEvent *>(event));
    case QEvent::KeyRelease:
        return key_release(static_cast<QKeyEvent *>(event));
    case QEvent::FocusOut:
        // The release of a held Space goes elsewhere now.
        if (_applying_key) {
            // The key-held stroke is ended as it stands.
            _gestures.end();
            _applying_key = 0;
        }
        // Returns false so the canvas still sees the focus change.
        return false;
    default:
        return false;
    }
}

bool CellCursor::key_press(const QKeyEvent *event)
{
    // Cursor keys are always consumed, and the first one shows the cursor.
    if (const auto move_by = cursor_move(event->key(), event->modifiers())) {
        move(*move_by, event->modifiers() & Qt::ShiftModifier);
        return true;
    }
    if (is_apply_key(event)) {
        // With no cursor shown the key is not consumed, so Space keeps its other use.
        if (!_shown)
            return false;
        // A held key repeats: one press, one stroke.
        if (!event->isAutoRepeat() && !_applying_key)
            start_applying(event->key());
        return true;
    }
    // Escape is consumed only while the cursor shows.
    if (event->key() == Qt::Key_Escape && _shown)
        return escape();
    return false;
}

bool CellCursor::key_release(const QKeyEvent *event)
{
    // Releases of cursor keys are swallowed to match their presses.
    if (cursor_move(event->key(), event->modifiers()))
        return true;
    // The applying key is still recognised after a modifier that is_apply_key rejects has come
    // down: Space pressed, then Ctrl held, then Space released still ends the stroke.
    if (!is_apply_key(event) && event->key() != _applying_key)
        return false;
    if (event->key() == _applying_key && !event->isAutoRepeat()) {
        stop_applying();
        return true;
    }
    // While the cursor shows, Space applies and no longer steps through the tools.
    return _shown || _applying_key;
}

bool CellCursor::escape()
{
    // A pending rectangle is dropped first, and only without one does Escape reach the gestures.
    if (_anchor) {
        _anchor.reset();
        show_on_canvas();
        announce(QStringLiteral("Rectangle dropped"));
        return true;
    }
    const bool held = _gestures.stamps().holding();
    _gestures.escape();
    if (held && !_gestures.stamps().holding())
        announce(QStringLiteral("Stamp dropped"));
    // Consumed while the cursor shows, even when there was nothing to drop.
    return true;
}

void CellCursor::move(CursorMove move_by, bool extend)
{
    const LevelModel &level = _document.level();
    // The anchor is set at the cell before the move, so the rectangle spans from where extending
    // began; a plain move drops it.
    if (extend && !_anchor)
        _anchor = _cell;
    if (!extend)
        _anchor.reset();
    const bool was_shown = _shown;
    _shown = true;
    const CellPos to = move_cursor(level, _cell, move_by);
    // The first move after the cursor was hidden counts as moving on, even when the cell stays the
    // same at an edge.
    const bool moved_on = to != _cell || !was_shown;
    _cell = to;
    show_on_canvas();
    if (_applying_key) {
        _acting = true;
        _refusal.clear();
        // Handed to the gestures as a left-button drag, so a held Space paints as a mouse drag
        // does.
        _gestures.move(_cell, pixel(), Qt::LeftButton);
        _acting = false;
    } else if (_gestures.stamps().holding()) {
        _gestures.stamps().point_at(_cell);
    }
    if (moved_on) {
        emit moved(_cell);
        tell_cursor_moved(&_canvas, _cell);
    }
    // A refusal from this step replaces the cell's description and is then cleared, so it is told
    // only once.
    QString text = _refusal.isEmpty() ? cell_announcement(level, _cell) : _refusal;
    _refusal.clear();
    if (_anchor)
        text += QStringLiteral(", rectangle ") + size_text(rectangle());
    announce(text);
}

void CellCursor::start_applying(int key)
{
    _acting = true;
    _refusal.clear();
    StampTool &stamps = _gestures.stamps();
    // Three cases in turn: a pending rectangle is drawn at once through the document; a held stamp
    // is put down when the cursor is outside its captured cells; anything else becomes a left
    // press that the key's release finishes.
    if (_anchor) {
        const QRect cells = rectangle();
        const PlacementTally tally =
            _document.draw_shape(Shape::Rectangle, *_anchor, _cell, _tool);
        _gestures.report(tally);
        _anchor.reset();
        show_on_canvas();
        _acting = false;
        announce(tally.refused() ? limit_reached_text(tally)
                                 : QStringLiteral("Rectangle %1 of %2")
                                       .arg(size_text(cells), tool_name(_tool)));
        return;
    }
    // Inside the captured cells this falls through to the press, and left_gesture then starts a
    // move of them.
    if (stamps.holding() && !stamps.grabs(_cell)) {
        const std::vector<PlacementTally> tallies = stamps.place(_cell);
        _gestures.report(tallies);
        _acting = false;
        const QString refused = limit_reached_text(tallies);
        announce(refused.isEmpty() ? QStringLiteral("Stamp put down. ")
                                         + cell_announcement(_document.level(), _cell)
                                   : refused);
        return;
    }
    // Otherwise exactly a left press there: the tool, or a grab of the captured cells.
    _applying_key = key;
    // NoModifier keeps left_gesture from choosing a line, rectangle or fill.
    _gestures.press(_cell, pixel(), Qt::LeftButton, Qt::NoModifier, _tool);
    _acting = false;
    tell_outcome();
}

void CellCursor::stop_applying()
{
    _applying_key = 0;
    // Read before the release, which may change what is held.
    const bool moving = _gestures.stamps().holding();
    _gestures.release(_cell, Qt::LeftButton);
    // Only a release made while a stamp was held is told here; a stroke's release announces
    // nothing more.
    if (moving) {
        _gestures.stamps().point_at(_cell);
        tell_outcome();
    }
}

void CellCursor::tell_outcome()
{
    // Takes the refusal and clears it, so it is never announced twice.
    const QString refusal = std::exchange(_refusal, QString());
    announce(refusal.isEmpty() ? cell_announcement(_document.level(), _cell) : refusal);
}

void CellCursor::mouse_pressed(CellPos cell)
{
    // A mouse press while the key is held ends that key stroke as it stands.
    if (_applying_key) {
        _applying_key = 0;
        _gestures.end();
    }
    // Back to the mouse: the cursor goes, and starts from the pressed cell
    // next time. The palette's presses never come here: they leave it be.
    _cell = keep_in_level(_document.level(), cell);
    _shown = false;
    _anchor.reset();
    show_on_canvas();
}

void CellCursor::level_changed(bool whole)
{
    // Only changes flagged whole are handled; the others leave the cursor where it is.
    if (!whole)
        return;
    // A narrower width leaves no cursor beyond it.
    _cell = keep_in_level(_document.level(), _cell);
    // The anchor is kept inside the level too, so the rectangle stays within it.
    if (_anchor)
        _anchor = keep_in_level(_document.level(), *_anchor);
    show_on_canvas();
    tell_table_changed(&_canvas);
}

QPoint CellCursor::pixel() const
{
    const int cs = _canvas._cell_size();
    // The centre of the cursor's cell: if _cell_size() is 16, column 2 gives x = 32 + 8 = 40.
    return {_cell.col * cs + cs / 2, _cell.row * cs + cs / 2};
}

void CellCursor::show_on_canvas()
{
    // A hidden cursor is passed as nullopt; the rectangle is passed either way and is empty
    // without an anchor.
    _canvas.set_cell_cursor(_shown ? std::optional<CellPos>(_cell) : std::nullopt, rectangle());
}

void CellCursor::capture_rectangle()
{
    // Without a rectangle there is nothing to capture.
    if (!_anchor)
        return;
    _gestures.stamps().capture(*_anchor, _cell);
    _anchor.reset();
    show_on_canvas();
}

void CellCursor::clipboard_command_done(bool pasted)
{
    // Told only while the cursor shows.
    if (!_shown)
        return;
    StampTool &stamps = _gestures.stamps();
    // A pasted stamp follows the cursor at once, so Space puts it down at the cursor.
    if (pasted && stamps.holding()) {
        stamps.point_at(_cell);
        announce(QStringLiteral("Stamp %1: Space puts it down at the cursor, Escape drops it")
                     .arg(QStringLiteral("%1 \u00d7 %2")
                              .arg(stamps.stamp().width)
                              .arg(stamps.stamp().height)));
        return;
    }
    // Otherwise the gestures' status text, a refusal for one, is repeated when there is any.
    if (!_gestures.status_text().isEmpty())
        announce(_gestures.status_text());
}

void CellCursor::tool_changed()
{
    announce(QStringLiteral("Tool: ") + tool_name(_tool));
}

void CellCursor::announce(const QString &text)
{
    _announcement = text;
    // A hidden cursor passes no cell along with the text.
    tell_announcement(&_canvas, _shown ? std::optional<CellPos>(_cell) : std::nullopt);
}
