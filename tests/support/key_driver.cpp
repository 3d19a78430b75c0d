/*
 * Feeds key events into a window through qt_handleKeyEvent, the way a window system would deliver
 * them. Modifier keys are pressed and released as keys of their own, and _held tracks which are
 * down; each event carries _held as it stood before that event. Every event is processed at once,
 * so each one is handled before the next is sent.
 */
#include "key_driver.h"

#include <QCoreApplication>
#include <QTest>
#include <QWindow>

#include <array>
#include <utility>

namespace {

QString text_of(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        const int letter = key - Qt::Key_A;
        if (modifiers & Qt::ControlModifier)
            return QString(QChar(letter + 1));
        return QString(QChar((modifiers & Qt::ShiftModifier ? 'A' : 'a') + letter));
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
        return {};
    }
}

constexpr std::array<std::pair<Qt::KeyboardModifier, Qt::Key>, 3> MODIFIER_KEYS = {{
    {Qt::ShiftModifier, Qt::Key_Shift},
    {Qt::ControlModifier, Qt::Key_Control},
    {Qt::AltModifier, Qt::Key_Alt},
}};

} // namespace

void KeyDriver::send(bool press, Qt::Key key, Qt::KeyboardModifiers modifiers, bool repeat)
{
    // Autorep flag and count 1; processing events here lets shortcuts and focus handling run
    // before the next key.
    qt_handleKeyEvent(_window, press ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers,
                      text_of(key, modifiers), repeat, 1);
    QCoreApplication::processEvents();
}

void KeyDriver::press_modifiers(Qt::KeyboardModifiers modifiers)
{
    for (const auto &[modifier, key] : MODIFIER_KEYS) {
        if (!(modifiers & modifier) || (_held & modifier))
            continue;
        // The press carries the modifiers held before it, e.g. Shift pressed alone reports no
        // modifier and only then joins _held.
        send(true, key, _held);
        _held |= modifier;
    }
}

void KeyDriver::release_modifiers(Qt::KeyboardModifiers modifiers)
{
    for (const auto &[modifier, key] : MODIFIER_KEYS) {
        if (!(modifiers & modifier) || !(_held & modifier))
            continue;
        // The release still reports the modifier as held and only then clears it.
        send(false, key, _held);
        _held &= ~Qt::KeyboardModifiers(modifier);
    }
}

void KeyDriver::tap(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Only modifiers not already held are pressed and released here, so one held through
    // press_modifiers stays down after the tap.
    const Qt::KeyboardModifiers added = modifiers & ~_held;
    press_modifiers(added);
    send(true, key, _held);
    send(false, key, _held);
    release_modifiers(added);
}

void KeyDriver::taps(Qt::Key key, int times, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers added = modifiers & ~_held;
    press_modifiers(added);
    for (int i = 0; i < times; ++i) {
        send(true, key, _held);
        send(false, key, _held);
    }
    release_modifiers(added);
}

void KeyDriver::type(const QString &letters)
{
    for (QChar letter : letters)
        tap(Qt::Key(Qt::Key_A + (letter.toLower().unicode() - 'a')));
}

void KeyDriver::hold(Qt::Key key, int repeats)
{
    // Leaves the key down; let_go sends its one real release.
    send(true, key, _held);
    for (int i = 0; i < repeats; ++i) {
        send(false, key, _held, true);
        send(true, key, _held, true);
    }
}

void KeyDriver::let_go(Qt::Key key)
{
    send(false, key, _held);
}
