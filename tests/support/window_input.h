#pragma once

#include <QEvent>
#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;
class QWindow;

// Input as the window system hands it to Qt (QWindowSystemInterface, the way
// a platform plugin does), so what follows is what follows for a person's
// hand: a quick second press becomes a double-click, a key with Ctrl goes to
// the menus' shortcuts first, and key events carry the modifiers the way X11
// reports them (those held before the event).
class WindowInput {
public:
    explicit WindowInput(QWidget &window);

    // The pointer to `at`, in `widget`'s coordinates.
    void move(const QWidget &widget, QPoint at, Qt::MouseButtons held = {},
              Qt::KeyboardModifiers modifiers = {});
    void press(const QWidget &widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {});
    void release(const QWidget &widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = {});

    // One key event; `held`: the modifiers down before it.
    void key_event(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers held,
                   const QString &text = {});
    // Which goes up first once a chord is typed.
    enum class LetGo { KeyFirst, ModifiersFirst };
    // A key typed with `modifiers` held: each modifier down in turn, the key
    // down and up, the modifiers up in reverse order (or before the key, with
    // ModifiersFirst). A letter's text is as X11 gives it: a control
    // character with Ctrl, upper case with Shift.
    void chord(Qt::Key key, Qt::KeyboardModifiers modifiers, LetGo order = LetGo::KeyFirst);

private:
    void mouse(const QWidget &widget, QPoint at, Qt::MouseButtons held, Qt::MouseButton button,
               QEvent::Type type, Qt::KeyboardModifiers modifiers);

    QWindow *_window;
};
