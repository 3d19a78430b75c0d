// Stamps in the Edit menu: the clipboard commands, the mirrors and the toggle for
// empty cells. The gestures and the commands themselves live in CanvasGestures.
#include "pwkeditor.h"

#include "canvas_gestures.h"
#include "prefs.h"

#include <QAction>
#include <QMenu>

void PWKEditor::_build_stamp_actions(QMenu *edit)
{
    edit->addSeparator();
    // The platform's own keys, shown in the menu: Ctrl+X, ⌘X, Shift+Del and the like.
    _add_action(edit, QStringLiteral("Cut"), [this] { _stamp_command(&CanvasGestures::cut); })
        ->setShortcuts(QKeySequence::Cut);
    _add_action(edit, QStringLiteral("Copy"), [this] { _stamp_command(&CanvasGestures::copy); })
        ->setShortcuts(QKeySequence::Copy);
    _add_action(edit, QStringLiteral("Paste"), [this] { _stamp_command(&CanvasGestures::paste); })
        ->setShortcuts(QKeySequence::Paste);
    // Backspace as well: the key labelled Delete on a Mac keyboard sends it.
    QList<QKeySequence> delete_keys = QKeySequence::keyBindings(QKeySequence::Delete);
    if (!delete_keys.contains(QKeySequence(Qt::Key_Backspace)))
        delete_keys << QKeySequence(Qt::Key_Backspace);
    _add_action(edit, QStringLiteral("Delete"), [this] { _stamp_command(&CanvasGestures::erase); })
        ->setShortcuts(delete_keys);

    edit->addSeparator();
    _add_action(edit, QStringLiteral("Mirror Stamp Left\u2013Right"),
                [this] { _gestures->mirror_stamp(Mirror::LeftRight); });
    _add_action(edit, QStringLiteral("Mirror Stamp Top\u2013Bottom"),
                [this] { _gestures->mirror_stamp(Mirror::TopBottom); });
    _add_action(edit, QStringLiteral("Mirror Level Left\u2013Right"),
                [this] { _gestures->mirror_level(); });

    edit->addSeparator();
    // Remembered: it is how a designer likes to lay stamps, and the check mark
    // and the preview, which shows just the cells a click would change, keep it
    // in sight.
    _skip_empty_action = _add_action(edit, QStringLiteral("Stamp Skips Empty Cells"),
                                     [this] { _action_skip_empty_cells(); });
    _skip_empty_action->setCheckable(true);
    _skip_empty_action->setChecked(prefs::get_stamp_skips_empty());
}

void PWKEditor::_action_skip_empty_cells()
{
    const bool skips = _skip_empty_action->isChecked();
    prefs::set_stamp_skips_empty(skips);
    _gestures->stamps().set_empty_cells(skips ? EmptyCells::Skip : EmptyCells::Place);
}

void PWKEditor::_tool_chosen()
{
    _gestures->drop_stamp();
}
