#pragma once

#include <QDialog>

class QAction;
class QMenuBar;
class QTreeWidget;

// The name the reference gives a menu entry whose text changes as the editor
// runs ("Undo Paint" is listed as "Undo").
void set_reference_text(QAction *action, const QString &text);

// Help › Keyboard Shortcuts: every tool key with the tiles it reaches, read from
// the tables the key handler uses, every shortcut of the menu bar as built that
// a keyboard can type, so the reference cannot drift from either, and what the
// mouse does on the grid with the keys held.
class KeyboardReferenceDialog : public QDialog {
    Q_OBJECT
public:
    KeyboardReferenceDialog(const QMenuBar *menus, QWidget *parent = nullptr);

    // Column 0 the key, column 1 what it does; a cycle key's children are its tools.
    QTreeWidget *tool_keys() const { return _tool_keys; }
    // Column 0 the shortcut as the platform writes it, column 1 "Menu › Entry".
    QTreeWidget *menu_keys() const { return _menu_keys; }
    // Column 0 the gesture on the grid ("Shift + drag"), column 1 what it does.
    QTreeWidget *mouse_gestures() const { return _mouse; }
    // Editing without a mouse: column 0 the keys, column 1 what they do.
    QTreeWidget *keyboard_only() const { return _keyboard_only; }
    // The same for the status bar: column 0 the gesture and where, column 1 what it does.
    QTreeWidget *status_bar_mouse() const { return _status_bar_mouse; }
    // File › Versions… and the bar that says the file changed on disk:
    // column 0 where, column 1 what it does.
    QTreeWidget *file_changes() const { return _file_changes; }

private:
    // At most the free area of the screen the editor is on.
    void fit_to_screen();

    QTreeWidget *_mouse = nullptr;
    QTreeWidget *_keyboard_only = nullptr;
    QTreeWidget *_tool_keys = nullptr;
    QTreeWidget *_menu_keys = nullptr;
    QTreeWidget *_status_bar_mouse = nullptr;
    QTreeWidget *_file_changes = nullptr;
};
