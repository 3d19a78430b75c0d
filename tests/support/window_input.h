#pragma once

#include <QEvent>
#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;
class QWindow;

// Input as a window system delivers it to a top-level window: mouse events
// through Qt's platform entry (so a quick second press becomes a double-click,
// the press goes to the widget under the pointer and the pointer's hover is
// tracked), and keys through the window, where the menus' shortcuts are
// matched before the focus widget sees them. Each event carries a timestamp
// a set number of milliseconds after the one before, on one clock for the
// whole program, far ahead of the counters some older tests keep, so that
// no two presses join into a double-click by accident.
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

    // Far from any event before, so the next press never joins a click made
    // earlier into a double-click.
    void pause();

private:
    QWindow *key_window() const;

    QWidget *_window;
};
