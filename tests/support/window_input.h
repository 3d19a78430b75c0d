#pragma once

#include <QEvent>
#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;
class QWindow;

// Input as a window system delivers it to a top-level window, through Qt's
// platform entry (the way a platform plugin does): a quick second press
// becomes a double-click, the press goes to the widget under the pointer and
// the pointer's hover is tracked, and keys go to the window that has the
// keyboard, where the menus' shortcuts are matched before the focus widget
// sees them. Keys come as X11 sends them: a modifier key pressed before the
// key and let go after it, each event's modifiers the state before it;
// Ctrl+letter with its control character as text; a held key repeating as
// release and press pairs marked as auto-repeat, with its one real release at
// the end. Every event moves one clock, for the whole program, a set number
// of milliseconds on, so that no two presses join into a double-click by
// accident.
class WindowInput {
public:
    explicit WindowInput(QWidget *window) : _window(window) {}

    // Sets the top-level window the events go to.
    void set_window(QWidget *window) { _window = window; }

    // --- Mouse

    // One mouse event at `at`, in `widget`'s own pixels, `ms` after the last.
    void send(QWidget *widget, QEvent::Type type, QPointF at, Qt::MouseButtons held,
              Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {}, int ms = 50);

    void move(QWidget *widget, QPoint at, Qt::MouseButtons held = {},
              Qt::KeyboardModifiers modifiers = {}, int ms = 50);
    void press(QWidget *widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {}, int ms = 50);
    void release(QWidget *widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = {}, int ms = 50);
    // The pointer comes to `at`, then a press and a release there.
    void click(QWidget *widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {});
    // A press and a release, twice, quick enough to be a double-click.
    void double_click(QWidget *widget, QPoint at);

    // Far from any event before, so the next press never joins a click made
    // earlier into a double-click.
    void pause();

    // --- Keyboard, to the open popup menu, the active modal dialog, else
    // this window.

    // Press and release of `key` with `modifiers` held around it (besides
    // those held already).
    void tap(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    // `times` taps, the modifiers held down throughout.
    void taps(Qt::Key key, int times, Qt::KeyboardModifiers modifiers = {});
    // Taps of the letter keys of `letters` ("rd"), lower case, no modifier.
    void type(const QString &letters);
    // `key` held down: its press, then `repeats` auto-repeat pairs.
    void hold(Qt::Key key, int repeats = 0);
    // The held key let go.
    void let_go(Qt::Key key);
    void press_modifiers(Qt::KeyboardModifiers modifiers);
    void release_modifiers(Qt::KeyboardModifiers modifiers);

    // Which goes up first once a chord is typed.
    enum class LetGo { KeyFirst, ModifiersFirst };
    // A key typed with `modifiers` held, the modifiers let go in reverse
    // order after the key (or before it, with ModifiersFirst).
    void chord(Qt::Key key, Qt::KeyboardModifiers modifiers, LetGo order = LetGo::KeyFirst);

    // One key event as it stands; `held`: the modifiers down before it.
    void key_event(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers held,
                   const QString &text = {}, bool repeat = false);

private:
    QWindow *key_window() const;
    // A key event with the modifiers down now and the text they give.
    void stroke(QEvent::Type type, Qt::Key key, bool repeat = false);

    QWidget *_window;
    // The modifier keys down now.
    Qt::KeyboardModifiers _held;
};
