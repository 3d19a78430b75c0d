// Undo and Redo in the Edit menu, and keeping their key chords away from the tool keys.
#include "pwkeditor.h"

#include "keyboard_reference.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

namespace {

constexpr Qt::KeyboardModifiers chord_modifiers =
    Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

void PWKEditor::_build_undo_actions(QMenu *edit)
{
    QUndoStack &stack = _document->undo_stack();
    edit->addSeparator();

    _undo_action = stack.createUndoAction(this, QStringLiteral("Undo"));
    _undo_action->setShortcuts(QKeySequence::Undo);
    set_reference_text(_undo_action, QStringLiteral("Undo"));
    edit->addAction(_undo_action);

    _redo_action = stack.createRedoAction(this, QStringLiteral("Redo"));
    // Ctrl+Y as well wherever the platform's own redo keys differ from it.
    QList<QKeySequence> redo_keys = QKeySequence::keyBindings(QKeySequence::Redo);
    const QKeySequence ctrl_y(Qt::CTRL | Qt::Key_Y);
    if (!redo_keys.contains(ctrl_y))
        redo_keys << ctrl_y;
    _redo_action->setShortcuts(redo_keys);
    set_reference_text(_redo_action, QStringLiteral("Redo"));
    edit->addAction(_redo_action);
}

void PWKEditor::_note_chord_key(QKeyEvent *event)
{
    const int key = event->key();
    if (event->modifiers() & chord_modifiers) {
        if (!_chord_keys.contains(key))
            _chord_keys << key;
    } else if (event->type() == QEvent::KeyPress && !event->isAutoRepeat()) {
        _chord_keys.removeAll(key);
    }
}

bool PWKEditor::_is_chord_release(QKeyEvent *event)
{
    const bool in_chord = _chord_keys.removeAll(event->key()) > 0;
    return in_chord || (event->modifiers() & chord_modifiers);
}
