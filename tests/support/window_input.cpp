/*
 * Drives a window with synthetic mouse and key events handed to Qt's platform entry points,
 * qt_handleMouseEvent and qt_handleKeyEvent, so they travel the path a windowing system's events
 * do. Mouse calls map a widget point into its top-level window and advance a shared timestamp by
 * the given delay, so the gap between presses decides whether Qt sees a double click. Key calls go
 * to the active popup, else the active modal widget, else the driver's own window. Modifiers held
 * are tracked in _held, so combinations are pressed and released like real keys, in order. Each
 * event is followed by processEvents, so its effects have happened when the call returns.
 */
#include "window_input.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <iterator>

namespace {

// One clock for every driver in the program: a test that makes a second
// driver must not go back in time.
unsigned long timestamp = 100000000;

struct ModifierKey {
    Qt::KeyboardModifier modifier;
    Qt::Key key;
};
// The order modifiers go down in; releases walk it backwards.
constexpr ModifierKey MODIFIER_KEYS[] = {
    {Qt::ShiftModifier, Qt::Key_Shift},
    {Qt::ControlModifier, Qt::Key_Control},
    {Qt::AltModifier, Qt::Key_Alt},
    {Qt::MetaModifier, Qt::Key_Meta},
};

// The text X11 gives a key with `modifiers` down.
QString text_of(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Control wins over Shift: Ctrl+C gives the control character 3, Shift+C gives "C", and C
    // alone gives "c".
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        const int letter = key - Qt::Key_A;
        if (modifiers & Qt::ControlModifier)
            return QString(QChar(char16_t(letter + 1)));
        return QString(QChar(char16_t((modifiers & Qt::ShiftModifier ? 'A' : 'a') + letter)));
    }
    switch (key) {
    case Qt::Key_Space:
        return QStringLiteral(" ");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    default:
        // Any other key carries no text.
        return {};
    }
}

} // namespace

void WindowInput::pause()
{
    // Adds 100 s between the last event and the next, so presses on either side never pair into a
    // double click.
    timestamp += 100000;
}

void WindowInput::send(QWidget *widget, QEvent::Type type, QPointF at, Qt::MouseButtons held,
                       Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int ms)
{
    // Qt's own entry for a platform's mouse events, declared by QTest.
    QWidget *top = widget->window();
    QWindow *window = top->windowHandle();
    // For a widget at (30, 40) in its window, a point (5, 5) becomes (35, 45).
    const QPointF local = at + widget->mapTo(top, QPoint(0, 0));
    // ms is the delay since the previous event; Qt compares these times against its double-click
    // interval.
    timestamp += static_cast<unsigned long>(ms);
    qt_handleMouseEvent(window, local, window->mapToGlobal(local), held, button, type, modifiers,
                        int(timestamp));
    QCoreApplication::processEvents();
}

void WindowInput::move(QWidget *widget, QPoint at, Qt::MouseButtons held,
                       Qt::KeyboardModifiers modifiers, int ms)
{
    send(widget, QEvent::MouseMove, at, held, Qt::NoButton, modifiers, ms);
}

void WindowInput::press(QWidget *widget, QPoint at, Qt::MouseButton button,
                        Qt::KeyboardModifiers modifiers, int ms)
{
    // The pressed button is also in held, since after a press that button counts as down.
    send(widget, QEvent::MouseButtonPress, at, button, button, modifiers, ms);
}

void WindowInput::release(QWidget *widget, QPoint at, Qt::MouseButton button,
                          Qt::KeyboardModifiers modifiers, int ms)
{
    // After the release no button is held.
    send(widget, QEvent::MouseButtonRelease, at, {}, button, modifiers, ms);
}

void WindowInput::click(QWidget *widget, QPoint at, Qt::MouseButton button,
                        Qt::KeyboardModifiers modifiers)
{
    // The 200 ms move sets this click apart in time from an earlier one.
    move(widget, at, {}, modifiers, 200);
    press(widget, at, button, modifiers, 40);
    release(widget, at, button, modifiers, 40);
}

void WindowInput::double_click(QWidget *widget, QPoint at)
{
    move(widget, at, {}, {}, 200);
    // The second press comes 80 ms after the first, so the pair can be taken as a double click.
    for (int i = 0; i < 2; ++i) {
        press(widget, at, Qt::LeftButton, {}, 40);
        release(widget, at, Qt::LeftButton, {}, 40);
    }
}

QWindow *WindowInput::key_window() const
{
    // A popup menu takes keys before a modal widget, and either takes them before the driver's
    // window.
    QWidget *target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::activeModalWidget();
    if (!target)
        target = _window;
    return target->windowHandle();
}

void WindowInput::key_event(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers held,
                            const QString &text, bool repeat)
{
    // Key events take Qt's own time; the clock still moves, so a click after
    // them is a click of its own.
    timestamp += 20;
    qt_handleKeyEvent(key_window(), type, key, held, text, repeat, 1);
    QCoreApplication::processEvents();
}

void WindowInput::stroke(QEvent::Type type, Qt::Key key, bool repeat)
{
    // The text follows the modifiers held at that moment, so with Control down, C sends the
    // control character 3.
    key_event(type, key, _held, text_of(key, _held), repeat);
}

void WindowInput::press_modifiers(Qt::KeyboardModifiers modifiers)
{
    for (const ModifierKey &m : MODIFIER_KEYS) {
        // Modifiers already down are not pressed again, and each new one is sent with those
        // already held.
        if (!(modifiers & m.modifier) || (_held & m.modifier))
            continue;
        key_event(QEvent::KeyPress, m.key, _held, {});
        _held |= m.modifier;
    }
}

void WindowInput::release_modifiers(Qt::KeyboardModifiers modifiers)
{
    // The reverse of the order they went down in.
    for (auto m = std::rbegin(MODIFIER_KEYS); m != std::rend(MODIFIER_KEYS); ++m) {
        if (!(modifiers & m->modifier) || !(_held & m->modifier))
            continue;
        key_event(QEvent::KeyRelease, m->key, _held, {});
        _held &= ~Qt::KeyboardModifiers(m->modifier);
    }
}

void WindowInput::tap(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    taps(key, 1, modifiers);
}

void WindowInput::taps(Qt::Key key, int times, Qt::KeyboardModifiers modifiers)
{
    // Only modifiers not already held are pressed here and released at the end, so ones already
    // held stay down.
    const Qt::KeyboardModifiers added = modifiers & ~_held;
    press_modifiers(added);
    for (int i = 0; i < times; ++i) {
        stroke(QEvent::KeyPress, key);
        stroke(QEvent::KeyRelease, key);
    }
    release_modifiers(added);
}

void WindowInput::type(const QString &letters)
{
    for (QChar letter : letters)
        tap(Qt::Key(Qt::Key_A + (letter.toLower().unicode() - u'a')));
}

void WindowInput::hold(Qt::Key key, int repeats)
{
    // Auto-repeat in the X11 manner: each repeat is a release and press pair flagged as repeats,
    // and the key stays down until let_go.
    stroke(QEvent::KeyPress, key);
    for (int i = 0; i < repeats; ++i) {
        stroke(QEvent::KeyRelease, key, true);
        stroke(QEvent::KeyPress, key, true);
    }
}

void WindowInput::let_go(Qt::Key key)
{
    stroke(QEvent::KeyRelease, key);
}

void WindowInput::chord(Qt::Key key, Qt::KeyboardModifiers modifiers, LetGo order)
{
    const Qt::KeyboardModifiers added = modifiers & ~_held;
    press_modifiers(added);
    stroke(QEvent::KeyPress, key);
    // ModifiersFirst lets go of the modifiers while the key is still down, so the key's release is
    // sent with no modifiers held.
    if (order == LetGo::ModifiersFirst)
        release_modifiers(added);
    stroke(QEvent::KeyRelease, key);
    if (order == LetGo::KeyFirst)
        release_modifiers(added);
}
