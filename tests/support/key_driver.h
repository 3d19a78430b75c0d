#pragma once

#include <Qt>
#include <QString>

class QWindow;

// Keys as a window system hands them to a window: through the window, where
// the menus' shortcuts are matched first and the focus widget gets the rest;
// a modifier key pressed before the key and let go after it, each event's
// modifiers the state before it (as X11 reports them); Ctrl+letter with its
// control character as text; and a held key repeating as release and press
// pairs marked as auto-repeat, with its one real release at the end. Keys
// tapped while one is held stop its repeating, as on X11.
class KeyDriver {
public:
    explicit KeyDriver(QWindow *window) : _window(window) {}

    // Press and release of `key` with `modifiers` held around it.
    void tap(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // `times` taps, the modifiers held down throughout.
    void taps(Qt::Key key, int times, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Taps of the letter keys of `letters` ("rd"), lower case, no modifier.
    void type(const QString &letters);
    // `key` held down: its press, then `repeats` auto-repeat pairs.
    void hold(Qt::Key key, int repeats = 0);
    // The held key let go.
    void let_go(Qt::Key key);

    void press_modifiers(Qt::KeyboardModifiers modifiers);
    void release_modifiers(Qt::KeyboardModifiers modifiers);

private:
    void send(bool press, Qt::Key key, Qt::KeyboardModifiers modifiers, bool repeat = false);

    QWindow *_window;
    Qt::KeyboardModifiers _held;
};
