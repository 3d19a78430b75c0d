#pragma once

#include <QEvent>
#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;
class QWindow;

// Input as a window system delivers it to a top-level window, through Qt's
// platform entry (QWindowSystemInterface, the way a platform plugin does):
// a quick second press becomes a double-click, the press goes to the widget
// under the pointer and the pointer's hover is tracked, and keys go through
// the window, where the menus' shortcuts are matched before the focus widget
// sees them. Each event carries a timestamp a set number of milliseconds
// after the one before, on one clock for the whole program, so that no two
// presses join into a double-click by accident.
class WindowInput {
public:
    explicit WindowInput(QWidget *window) : _window(window) {}

    // Sets the top-level window the events go to.
    void set_window(QWidget *window) { _window = window; }

    // One mouse event at `at`, in `widget`'s own pixels, `ms` after the last.
    void send(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons held,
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

    // A key pressed and let go in the window that has the keyboard: the open
    // popup menu, the active modal dialog, else this window.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    void key(char key, Qt::KeyboardModifiers modifiers = {});

    // One key event to the window that has the keyboard; `held`: the
    // modifiers down before it, the way X11 reports them.
    void key_event(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers held,
                   const QString &text = {});
    // Which goes up first once a chord is typed.
    enum class LetGo { KeyFirst, ModifiersFirst };
    // A key typed with `modifiers` held, as a hand types it: each modifier
    // down in turn, the key down and up, the modifiers up in reverse order
    // (or before the key, with ModifiersFirst). A letter's text is as X11
    // gives it: a control character with Ctrl, upper case with Shift.
    void chord(Qt::Key key, Qt::KeyboardModifiers modifiers, LetGo order = LetGo::KeyFirst);

    // Far from any event before, so the next press never joins a click made
    // earlier into a double-click.
    void pause();

private:
    QWindow *key_window() const;

    QWidget *_window;
};
