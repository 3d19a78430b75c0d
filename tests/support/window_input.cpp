#include "window_input.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace {

unsigned long timestamp = 100000000;

struct ModifierKey {
    Qt::KeyboardModifier modifier;
    Qt::Key key;
};
constexpr ModifierKey MODIFIER_KEYS[] = {
    {Qt::ControlModifier, Qt::Key_Control},
    {Qt::ShiftModifier, Qt::Key_Shift},
    {Qt::AltModifier, Qt::Key_Alt},
    {Qt::MetaModifier, Qt::Key_Meta},
};

QString key_text(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (key < Qt::Key_A || key > Qt::Key_Z)
        return {};
    if (modifiers & Qt::ControlModifier)
        return QString(QChar(char16_t(key - Qt::Key_A + 1)));
    const char16_t letter = char16_t(key - Qt::Key_A + ((modifiers & Qt::ShiftModifier) ? 'A' : 'a'));
    return QString(QChar(letter));
}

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

void WindowInput::key_event(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers held,
                            const QString &text)
{
    timestamp += 20;
    qt_handleKeyEvent(key_window(), type, key, held, text);
    QCoreApplication::processEvents();
}

void WindowInput::chord(Qt::Key key, Qt::KeyboardModifiers modifiers, LetGo order)
{
    std::vector<ModifierKey> down;
    Qt::KeyboardModifiers held;
    for (const ModifierKey &m : MODIFIER_KEYS) {
        if (!(modifiers & m.modifier))
            continue;
        key_event(QEvent::KeyPress, m.key, held);
        held |= m.modifier;
        down.push_back(m);
    }
    key_event(QEvent::KeyPress, key, held, key_text(key, modifiers));
    auto let_go_of_modifiers = [&] {
        for (auto m = down.rbegin(); m != down.rend(); ++m) {
            key_event(QEvent::KeyRelease, m->key, held);
            held &= ~Qt::KeyboardModifiers(m->modifier);
        }
    };
    if (order == LetGo::ModifiersFirst)
        let_go_of_modifiers();
    key_event(QEvent::KeyRelease, key, held, key_text(key, held));
    if (order == LetGo::KeyFirst)
        let_go_of_modifiers();
}
