// The menu bar, the file commands, and the recent and help commands.
#include "pwkeditor.h"

#include <QMenuBar>

// Creates an action owned by the window and appends it to menu; an empty shortcut leaves the
// action without one.
QAction *PWKEditor::_add_action(QMenu *menu, const QString &label, std::function<void()> command,
                                const QString &shortcut)
{
    auto *action = new QAction(label, this);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    // The lambda takes ownership of the moved command; because `this` is the context, the
    // connection ends when the window is destroyed.
    connect(action, &QAction::triggered, this, [command = std::move(command)] { command(); });
    menu->addAction(action);
    return action;
}

void PWKEditor::_build_menus()
{
    // The Cloud menu is kept in _cloud_menu so that _update_cloud_menu can change it later.
    _cloud_menu = new QMenu(QStringLiteral("Cloud"), this);
    menuBar()->addMenu(_cloud_menu);
    _update_cloud_menu();
}

void PWKEditor::_action_open() {}
void PWKEditor::open_file(const QString &) {}
void PWKEditor::open_cloud_level(const QString &) {}
void PWKEditor::_action_open_recent() {}
void PWKEditor::_action_save() {}
void PWKEditor::_action_save_as() {}
// Goes through close(), so the unsaved-changes question in closeEvent still applies.
void PWKEditor::_action_quit() { close(); }
void PWKEditor::_action_small_size() {}
void PWKEditor::_action_normal_size() {}
void PWKEditor::_action_large_size() {}
void PWKEditor::_action_edit_width() {}
void PWKEditor::_action_add_to_recent() {}
void PWKEditor::_action_browse_recent() {}
void PWKEditor::_action_clear_missing_recent() {}
void PWKEditor::_action_clear_all_recent() {}
void PWKEditor::_action_about() {}
void PWKEditor::_action_tips() {}
