// Opens a level in the real editor window, offscreen, hovers one cell and
// saves a picture of the whole window: menu bar, canvas, palette, status bar.
//
//   pwk_screenshot LEVEL OUTPUT.png [CELL_SIZE] [COL,ROW]
#include "level_widget.h"
#include "offscreen_screen.h"
#include "platform.h"
#include "prefs.h"
#include "pwkeditor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

int main(int argc, char *argv[])
{
    // On a desktop-sized screen, so the window shows the cell size asked for.
    use_offscreen_screen(LARGE_OFFSCREEN_SCREEN);
    use_plain_event_loops_in_threads();
    // A settings store of its own: the picture must not depend on, or touch, the user's.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir store;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, store.path());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PWKEditor"));
    QApplication::setOrganizationName(QStringLiteral("Harrowmoor"));
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: pwk_screenshot LEVEL OUTPUT.png [CELL_SIZE] [COL,ROW]\n");
        return 2;
    }
    const int cs = args.size() > 3 ? args[3].toInt() : 20;
    const QStringList hover = (args.size() > 4 ? args[4] : QStringLiteral("20,5")).split(u',');

    prefs::init();
    prefs::set_cell_size(cs);
    init_pixmaps();
    PWKEditor editor;
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        return 1;
    QTest::qWait(20); // the fresh level is set up on the first turn of the event loop
    editor.open_file(args[1]);
    if (editor.document().current_file() != args[1]) {
        std::fprintf(stderr, "could not open %s\n", qPrintable(args[1]));
        return 1;
    }
    editor.choose_tool(BRICK);
    QWidget *canvas = editor.canvas();
    const QPoint at(hover.value(0).toInt() * cs + cs / 2, hover.value(1).toInt() * cs + cs / 2);
    QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::qWait(20);
    if (!editor.grab().save(args[2])) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(args[2]));
        return 1;
    }
    editor.document().set_saved(true);
    prefs::shutdown();
    return 0;
}
