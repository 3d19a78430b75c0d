#include "keyboard_reference.h"

#include "canvas_gestures.h"
#include "cell_cursor.h"
#include "level_widget.h"
#include "palette.h"
#include "tool_names.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

constexpr int ICON_SIDE = 24;

QTreeWidget *make_tree(const QString &key_heading, const QString &what_heading, QWidget *parent)
{
    auto *tree = new QTreeWidget(parent);
    tree->setColumnCount(2);
    tree->setHeaderLabels({key_heading, what_heading});
    tree->setIconSize(QSize(ICON_SIDE, ICON_SIDE));
    tree->setRootIsDecorated(false);
    tree->setSelectionMode(QAbstractItemView::NoSelection);
    tree->setFocusPolicy(Qt::NoFocus);
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    return tree;
}

// The keys are case-blind; shown as they stand on a keycap and over the palette.
QString keycap(char key)
{
    return QString(QLatin1Char(key)).toUpper();
}

QTreeWidgetItem *tool_item(CellType tool)
{
    auto *item = new QTreeWidgetItem({QString(), tool_name(tool)});
    const QPixmap *tile = level_widget::cell_pixmap(tool);
    if (tile && !tile->isNull())
        item->setIcon(1, QIcon(tile->scaled(ICON_SIDE, ICON_SIDE, Qt::IgnoreAspectRatio,
                                            Qt::FastTransformation)));
    return item;
}

const char REFERENCE_TEXT[] = "pwk_reference_text";

// What the mouse does on the status bar.
struct ReferenceLine {
    const char *gesture;
    const char *action;
};
constexpr ReferenceLine STATUS_BAR_GESTURES[] = {
    {"Double-click Width \u00b7 Timer \u00b7 Bonus", "Edit \u203a Edit Level Width/Bonus Timer"},
    {"Double-click the tool", "Help \u203a Keyboard Shortcuts"},
    {"Click the problem count", "Edit \u203a Show Problems"},
    {"Double-click what the device has", "Help \u203a Testing Help"},
    {"Hover over an item", "What it is, and its whole text when cut short"},
};

// Versions of the current file and a change of it on disk.
constexpr ReferenceLine FILE_GESTURES[] = {
    {"File \u203a Versions\u2026", "What each save replaced, newest first"},
    {"Restore in Versions", "Makes it the level: one Undo, unsaved"},
    {"File changed on disk, all saved", "Read again: one Undo"},
    {"Reload on the bar above the grid", "Read again; yours is kept as a version first"},
    {"Keep Mine on the bar above the grid", "Keeps yours; Save writes it over the file"},
};

// A list as tall as its rows, those under an open item included.
void fit_height_to_rows(QTreeWidget *tree)
{
    int shown = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QTreeWidgetItem *parent = (*it)->parent();
        if (!parent || parent->isExpanded())
            ++shown;
    }
    // The view counts the rows it shows, children of open items among them.
    int rows = 0;
    for (int row = 0; row < shown; ++row)
        rows += tree->sizeHintForRow(row);
    tree->setFixedHeight(tree->header()->sizeHint().height() + rows + 2 * tree->frameWidth());
}

// F13 and beyond are on no ordinary keyboard: platforms bind them as stand-ins
// for the keys of old Sun keyboards (X11 adds F14 to Undo for their Undo key),
// and a designer reading "F14" would look for it in vain.
bool on_ordinary_keyboards(const QKeySequence &shortcut)
{
    for (int i = 0; i < shortcut.count(); ++i) {
        const Qt::Key key = shortcut[i].key();
        if (key >= Qt::Key_F13 && key <= Qt::Key_F35)
            return false;
    }
    return true;
}

void add_menu_shortcuts(QTreeWidget *tree, const QMenu *menu, const QString &path)
{
    for (QAction *action : menu->actions()) {
        const QVariant fixed = action->property(REFERENCE_TEXT);
        const QString label = path + QStringLiteral(" \u203a ")
                              + (fixed.isValid() ? fixed.toString() : action->text());
        if (action->menu()) {
            add_menu_shortcuts(tree, action->menu(), label);
            continue;
        }
        for (const QKeySequence &shortcut : action->shortcuts())
            if (on_ordinary_keyboards(shortcut))
                tree->addTopLevelItem(
                    new QTreeWidgetItem({shortcut.toString(QKeySequence::NativeText), label}));
    }
}

} // namespace

void set_reference_text(QAction *action, const QString &text)
{
    action->setProperty(REFERENCE_TEXT, text);
}

KeyboardReferenceDialog::KeyboardReferenceDialog(const QMenuBar *menus, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
    // The lists scroll as one page, the Close button stays below them: on a
    // low screen the dialog is cut to its free area, never the button.
    auto *outer = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(scroll);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *intro = new QLabel(
        QStringLiteral("Tool keys act on the canvas when a key is released; Shift makes no "
                       "difference. A key with several tools steps to the next one each time."),
        page);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    _tool_keys = make_tree(QStringLiteral("Key"), QStringLiteral("Tool"), page);
    _tool_keys->setRootIsDecorated(true);
    _tool_keys->addTopLevelItem(new QTreeWidgetItem(
        {QStringLiteral("Space / Tab"),
         QStringLiteral("Next tool in palette order, after Eraser back to Bear")}));
    for (const SingleKey &single : singles) {
        QTreeWidgetItem *item = tool_item(single.tool);
        item->setText(0, keycap(single.key));
        _tool_keys->addTopLevelItem(item);
    }
    for (const CycleKey &cycle : cycles) {
        QStringList names;
        for (CellType tool : cycle.tools)
            names << tool_name(tool);
        auto *group = new QTreeWidgetItem({keycap(cycle.key), names.join(QStringLiteral(" \u2192 "))});
        for (CellType tool : cycle.tools)
            group->addChild(tool_item(tool));
        _tool_keys->addTopLevelItem(group);
    }
    // Shut, the keys are a list of 22 lines; a key's tools open under it.
    layout->addWidget(_tool_keys);

    _menu_keys = make_tree(QStringLiteral("Shortcut"), QStringLiteral("Menu entry"), page);
    if (menus)
        for (QAction *action : menus->actions())
            if (action->menu())
                add_menu_shortcuts(_menu_keys, action->menu(), action->text());
    layout->addWidget(_menu_keys);

    _mouse = make_tree(QStringLiteral("Mouse on the grid"), QStringLiteral("What it does"), page);
    for (const GestureHelp &help : gesture_reference(QKeySequence::NativeText))
        _mouse->addTopLevelItem(new QTreeWidgetItem({help.gesture, help.action}));
    layout->addWidget(_mouse);

    _keyboard_only = make_tree(QStringLiteral("Keyboard only"), QStringLiteral("What it does"), this);
    for (const GestureHelp &help : keyboard_only_reference(QKeySequence::NativeText))
        _keyboard_only->addTopLevelItem(new QTreeWidgetItem({help.gesture, help.action}));
    layout->addWidget(_keyboard_only, 1);

    _status_bar_mouse =
        make_tree(QStringLiteral("Mouse on the status bar"), QStringLiteral("What it does"), page);
    for (const ReferenceLine &gesture : STATUS_BAR_GESTURES)
        _status_bar_mouse->addTopLevelItem(new QTreeWidgetItem(
            {QString::fromUtf8(gesture.gesture), QString::fromUtf8(gesture.action)}));
    layout->addWidget(_status_bar_mouse);

    _file_changes =
        make_tree(QStringLiteral("Versions and changes on disk"), QStringLiteral("What it does"), page);
    for (const ReferenceLine &gesture : FILE_GESTURES)
        _file_changes->addTopLevelItem(new QTreeWidgetItem(
            {QString::fromUtf8(gesture.gesture), QString::fromUtf8(gesture.action)}));
    layout->addWidget(_file_changes);

    // Each list as tall as its rows, opening or shutting a key's tools included,
    // so the page scrolls and no list scrolls within it.
    for (QTreeWidget *tree : {_tool_keys, _menu_keys, _mouse, _status_bar_mouse, _file_changes}) {
        tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        fit_height_to_rows(tree);
        connect(tree, &QTreeWidget::itemExpanded, tree, [tree] { fit_height_to_rows(tree); });
        connect(tree, &QTreeWidget::itemCollapsed, tree, [tree] { fit_height_to_rows(tree); });
    }
    layout->addStretch(1);
    scroll->setWidget(page);
    outer->addWidget(scroll, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);
    fit_to_screen();
}

void KeyboardReferenceDialog::fit_to_screen()
{
    QSize size(560, 760);
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (screen) {
        // The window system's frame and title bar come on top, unknown until shown.
        const QSize free = screen->availableGeometry().size() - QSize(16, 48);
        size = size.boundedTo(free);
    }
    resize(size);
}
