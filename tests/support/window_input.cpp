#include "window_input.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace {

// One clock for every driver, far ahead of the last event between tests, so
// that no test's first press makes a double-click with another's last.
ulong next_timestamp(ulong step)
{
    static ulong now = 1000000;
    now += step;
    return now;
}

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

WindowInput::WindowInput(QWidget &window) : _window(window.window()->windowHandle())
{
    // Far from anything before it.
    next_timestamp(100000);
}

void WindowInput::mouse(const QWidget &widget, QPoint at, Qt::MouseButtons held,
                        Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers modifiers)
{
    const QPoint local = widget.mapTo(widget.window(), at);
    qt_handleMouseEvent(_window, local, _window->mapToGlobal(local), held, button, type, modifiers,
                        int(next_timestamp(20)));
    QCoreApplication::processEvents();
}

void WindowInput::move(const QWidget &widget, QPoint at, Qt::MouseButtons held,
                       Qt::KeyboardModifiers modifiers)
{
    mouse(widget, at, held, Qt::NoButton, QEvent::MouseMove, modifiers);
}

void WindowInput::press(const QWidget &widget, QPoint at, Qt::MouseButton button,
                        Qt::KeyboardModifiers modifiers)
{
    mouse(widget, at, button, button, QEvent::MouseButtonPress, modifiers);
}

void WindowInput::release(const QWidget &widget, QPoint at, Qt::MouseButton button,
                          Qt::KeyboardModifiers modifiers)
{
    mouse(widget, at, {}, button, QEvent::MouseButtonRelease, modifiers);
}

void WindowInput::key_event(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers held,
                            const QString &text)
{
    next_timestamp(20);
    qt_handleKeyEvent(_window, type, key, held, text);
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
    const QString text = key_text(key, modifiers);
    key_event(QEvent::KeyPress, key, held, text);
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
