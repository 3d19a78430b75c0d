// The floor for the editor's start-up: the bare window of startup_bare with
// the editor's chrome added, its six menus with their entries and shortcuts
// and a status bar of three labels, and nothing else (no canvas, no tiles, no
// server). Whatever the editor takes beyond this program is its own.
#include "first_paint_probe.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include <initializer_list>
#include <utility>

namespace {

// (label, shortcut); an empty label is a separator.
using Entries = std::initializer_list<std::pair<const char *, const char *>>;

void add_menu(QMainWindow &window, const char *title, Entries entries)
{
    QMenu *menu = window.menuBar()->addMenu(QString::fromUtf8(title));
    for (const auto &[label, shortcut] : entries) {
        if (!*label) {
            menu->addSeparator();
            continue;
        }
        auto *action = new QAction(QString::fromUtf8(label), &window);
        if (*shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        menu->addAction(action);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const int w = args.value(1, QStringLiteral("1162")).toInt();
    const int h = args.value(2, QStringLiteral("462")).toInt();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Plumwick Level Editor"));

    add_menu(window, "File",
             {{"Open\u2026", "Ctrl+O"},
              {"Open Recent\u2026", ""},
              {"Save", "Ctrl+S"},
              {"Save As\u2026", "Ctrl+Shift+S"},
              {"", ""},
              {"Quit", "Ctrl+Q"}});
    add_menu(window, "Edit",
             {{"Edit Level Width/Bonus Timer", ""},
              {"", ""},
              {"Clear All", ""},
              {"Clear with blocks", ""},
              {"Clear with solid blocks", ""},
              {"Clear with ladders", ""},
              {"Clear with bars", ""},
              {"", ""}});
    // Undo and Redo take the platform's own keys, Redo Ctrl+Y as well.
    QMenu *edit = window.menuBar()->actions().at(1)->menu();
    edit->addAction(QStringLiteral("Undo"))->setShortcuts(QKeySequence::Undo);
    QList<QKeySequence> redo_keys = QKeySequence::keyBindings(QKeySequence::Redo);
    if (!redo_keys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
        redo_keys << QKeySequence(Qt::CTRL | Qt::Key_Y);
    edit->addAction(QStringLiteral("Redo"))->setShortcuts(redo_keys);
    edit->addSeparator();
    edit->addAction(QStringLiteral("Replace All\u2026"));
    edit->addAction(QStringLiteral("Show Problems"));
    add_menu(window, "Size",
             {{"Use Small Window Size", ""},
              {"Use Normal Window Size", ""},
              {"Use Large Window Size", ""}});
    add_menu(window, "Recent",
             {{"Add to Recent\u2026", ""},
              {"Browse Recent\u2026", ""},
              {"Clear Missing Recent\u2026", ""},
              {"Clear All Recent\u2026", ""}});
    add_menu(window, "Cloud", {{"Link to Cloud\u2026", ""}});
    add_menu(window, "Help",
             {{"About", ""}, {"Testing Help", ""}, {"Tips", ""}, {"Keyboard Shortcuts", ""}});

    QStatusBar *bar = window.statusBar();
    bar->setSizeGripEnabled(false);
    bar->addWidget(new QLabel(bar));
    bar->addWidget(new QLabel(QStringLiteral("Bar \u2014 a"), bar), 1);
    bar->addPermanentWidget(
        new QLabel(QStringLiteral("Bunnies 0/50 \u00b7 Crates 0/50 \u00b7 Moving 0/100"), bar));

    window.setFixedSize(w, h);
    window.show();
    FirstPaintProbe::watch(&window);
    return app.exec();
}
