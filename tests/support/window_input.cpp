#include "window_input.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {

unsigned long timestamp = 100000000;

} // namespace

void WindowInput::pause()
{
    timestamp += 100000;
}

void WindowInput::send(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons held,
                       Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int ms)
{
    // Qt's own entry for a platform's mouse events, declared by QTest.
    QWidget *top = widget->window();
    QWindow *window = top->windowHandle();
    const QPoint local = widget->mapTo(top, at);
    timestamp += static_cast<unsigned long>(ms);
    qt_handleMouseEvent(window, local, window->mapToGlobal(local), held, button, type, modifiers,
                        int(timestamp));
}

void WindowInput::move(QWidget *widget, QPoint at, Qt::MouseButtons held,
                       Qt::KeyboardModifiers modifiers, int ms)
{
    send(widget, QEvent::MouseMove, at, held, Qt::NoButton, modifiers, ms);
}

void WindowInput::press(QWidget *widget, QPoint at, Qt::MouseButton button,
                        Qt::KeyboardModifiers modifiers, int ms)
{
    send(widget, QEvent::MouseButtonPress, at, button, button, modifiers, ms);
}

void WindowInput::release(QWidget *widget, QPoint at, Qt::MouseButton button,
                          Qt::KeyboardModifiers modifiers, int ms)
{
    send(widget, QEvent::MouseButtonRelease, at, {}, button, modifiers, ms);
}

void WindowInput::click(QWidget *widget, QPoint at, Qt::MouseButton button,
                        Qt::KeyboardModifiers modifiers)
{
    move(widget, at, {}, modifiers, 200);
    press(widget, at, button, modifiers, 40);
    release(widget, at, button, modifiers, 40);
}

void WindowInput::double_click(QWidget *widget, QPoint at)
{
    move(widget, at, {}, {}, 200);
    for (int i = 0; i < 2; ++i) {
        press(widget, at, Qt::LeftButton, {}, 40);
        release(widget, at, Qt::LeftButton, {}, 40);
    }
}

QWindow *WindowInput::key_window() const
{
    QWidget *target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::activeModalWidget();
    if (!target)
        target = _window;
    return target->windowHandle();
}

void WindowInput::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(key_window(), key, modifiers);
}

void WindowInput::key(char key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(key_window(), key, modifiers);
}
