// After a menu or a dialog closes, the next tool key acts on the canvas. Tried
// offscreen with events sent the way the window system sends them, and for
// real: the program on an X server of its own, driven by xdotool, which also
// shows the window fitting that screen and the level file named on its
// command line opened.
#include "canvas_geometry.h"
#include "dialog_seam.h"
#include "editor_fixture.h"
#include "level_widget.h"
#include "prefs.h"
#include "program_run.h"
#include "pwkeditor.h"
#include "recovery_file.h"
#include "scripted_dialogs.h"
#include "temp_home.h"
#include "test_support.h"
#include "virtual_display.h"
#include "window_input.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

namespace {

QAction *menu_title(PWKEditor &editor, const QString &title)
{
    for (QAction *action : editor.menuBar()->actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

} // namespace

class TestKeyboardReturn : public QObject, private EditorFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tool_key_acts_after_a_menu_closed_with_escape_data();
    void tool_key_acts_after_a_menu_closed_with_escape();
    void moving_along_the_menu_bar_keeps_the_menus_open();
    void tool_key_acts_after_a_dialog_closed();
    void real_program_on_a_display();

private:
    // A click on the menu bar's title of `menu`.
    void click_title(QAction *menu);
    CellType tool() const { return editor->current_cell_type; }

};

void TestKeyboardReturn::initTestCase()
{
    init_pixmaps();
}

void TestKeyboardReturn::init()
{
    start({.shown = true});
}

void TestKeyboardReturn::cleanup()
{
    stop();
}

void TestKeyboardReturn::click_title(QAction *menu)
{
    input->click(editor->menuBar(), editor->menuBar()->actionGeometry(menu).center());
}

void TestKeyboardReturn::tool_key_acts_after_a_menu_closed_with_escape_data()
{
    QTest::addColumn<QString>("menu");
    for (const char *menu : {"File", "Edit", "Size", "Recent", "Cloud", "Help"})
        QTest::newRow(menu) << QString::fromLatin1(menu);
}

void TestKeyboardReturn::tool_key_acts_after_a_menu_closed_with_escape()
{
    QFETCH(QString, menu);
    QAction *title = menu_title(*editor, menu);
    QVERIFY(title);
    click_title(title);
    QTRY_COMPARE(QApplication::activePopupWidget(), title->menu());

    input->tap(Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTRY_COMPARE(QApplication::focusWidget(), editor->_level_widget);

    // "t" is the crate's key; it acts on release.
    QCOMPARE(tool(), BAR);
    input->tap(Qt::Key_T);
    QCOMPARE(tool(), CRATE);
}

void TestKeyboardReturn::moving_along_the_menu_bar_keeps_the_menus_open()
{
    QAction *file = menu_title(*editor, QStringLiteral("File"));
    QAction *edit = menu_title(*editor, QStringLiteral("Edit"));
    click_title(file);
    QTRY_COMPARE(QApplication::activePopupWidget(), file->menu());
    // The arrow key moves to the next menu: the closing of the first must not
    // take the keyboard from the second.
    input->tap(Qt::Key_Right);
    QTRY_COMPARE(QApplication::activePopupWidget(), edit->menu());
    QTest::qWait(50);
    QCOMPARE(QApplication::activePopupWidget(), edit->menu());
    input->tap(Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), editor->_level_widget);
    input->tap(Qt::Key_E);
    QCOMPARE(tool(), ERASER);
}

void TestKeyboardReturn::tool_key_acts_after_a_dialog_closed()
{
    // The real modal run of Help › Keyboard Shortcuts, closed with Escape.
    editor->set_dialog_seam(std::make_unique<DialogSeam>());
    QAction *help = menu_title(*editor, QStringLiteral("Help"));
    QAction *shortcuts = nullptr;
    for (QAction *entry : help->menu()->actions())
        if (entry->text() == u"Keyboard Shortcuts")
            shortcuts = entry;
    QVERIFY(shortcuts);
    // Escape, once the dialog is up, from inside its modal run.
    bool closed = false;
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible())
            return;
        closer.stop();
        input->tap(Qt::Key_Escape);
        closed = true;
    });
    closer.start();
    click_title(help);
    QTRY_COMPARE(QApplication::activePopupWidget(), help->menu());
    QWidget *popup = QApplication::activePopupWidget();
    const QPoint entry = static_cast<QMenu *>(popup)->actionGeometry(shortcuts).center();
    input->click(popup, entry);
    QTRY_VERIFY(closed);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // A window manager makes the window active again; this platform has none.
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    QTRY_COMPARE(QApplication::focusWidget(), editor->_level_widget);
    input->tap(Qt::Key_T);
    QCOMPARE(tool(), CRATE);
}

// --- The real program on an X server of its own. --------------------------------------

namespace {

// The level text of this editor's unsaved copy, once it holds `wanted`.
QString recovered_text(const QString &folder)
{
    const QStringList copies =
        QDir(folder).entryList({QStringLiteral("*.pwkrecovery")}, QDir::Files);
    if (copies.size() != 1)
        return {};
    const RecoveryRead read = decode_recovery(read_file(QDir(folder).filePath(copies[0])));
    return read.ok ? read.snapshot.level_text : QString();
}

// The level text of the sample level with cells set, as the writer writes it.
QString level_rows(const QList<std::tuple<int, int, char>> &cells)
{
    QStringList rows;
    for (int row = 0; row < 18; ++row)
        rows << QString(29, u' ') + u'X';
    rows[10][10] = u'D';
    rows[10][14] = u'P';
    rows[2][2] = u'G';
    for (const auto &[col, row, code] : cells)
        rows[row][col] = QLatin1Char(code);
    return rows.join(u'\n') + u'\n';
}

} // namespace

void TestKeyboardReturn::real_program_on_a_display()
{
    if (const QString missing = VirtualDisplay::missing_tools(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    TempHome home;
    // Large is stored; on this screen only Small fits.
    write_file(home.path(QStringLiteral("config/Harrowmoor/PWKEditor.conf")),
               "[General]\neditor-size=40\n");
    const QString trailer = QStringLiteral("bonusTimer=180\nsurvivalBonus=100\n");
    write_file(home.path(QStringLiteral("levels/given.txt")), (level_rows({}) + trailer).toUtf8());

    VirtualDisplay x_server;
    if (!x_server.start())
        QSKIP(qPrintable(x_server.why()));
    const QProcessEnvironment env = x_server.environment(home.environment());
    auto xdo = [&](const QStringList &args) { return x_server.xdo(args); };

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setWorkingDirectory(home.path(QStringLiteral("levels")));
    // Named as a person would in that folder.
    program.start(program_path(),
                  {QStringLiteral("given.txt")});
    QVERIFY(program.waitForStarted(10000));
    auto stop_program = qScopeGuard([&] {
        program.kill();
        program.waitForFinished(10000);
    });
    // The file is open once the title names it.
    const QString window =
        x_server.wait_for_window(QStringLiteral("given.txt \u2013 Plumwick Level Editor"), program);
    QVERIFY2(!window.isEmpty(), qPrintable(x_server.why()));
    // Small, the largest size whose window fits 1280 × 800.
    const QString geometry = xdo({QStringLiteral("getwindowgeometry"), window});
    QVERIFY2(geometry.contains(QStringLiteral("Geometry: 1162x")), qPrintable(geometry));

    QVERIFY2(x_server.focus(window), qPrintable(x_server.why()));
    // Real pointer and key events, each awaited by what it brings about: a menu
    // or a dialog on the screen or gone, the focus, the recovered level.
    auto click = [&](int x, int y) {
        xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
             window, QString::number(x), QString::number(y), QStringLiteral("click"),
             QStringLiteral("1")});
    };
    auto key = [&](const QString &name) { xdo({QStringLiteral("key"), name}); };
    auto windows_shown = [&](int n) {
        return QTest::qWaitFor([&] { return x_server.windows_shown(program).size() == n; }, 10000);
    };
    auto recovered = [&](const QString &text) {
        return QTest::qWaitFor([&] { return recovered_text(home.recovery()) == text; }, 15000);
    };

    // The File menu, at the left of the menu bar, opened and closed with Escape;
    // then "t" (crate) and a click in cell (5, 4): cells of 20 pixels below a
    // menu bar of about 22.
    click(15, 10);
    QVERIFY(windows_shown(2));
    key(QStringLiteral("Escape"));
    QVERIFY(windows_shown(1));
    key(QStringLiteral("t"));
    click(110, 112);
    const QString crate = level_rows({{5, 4, '@'}}) + trailer;
    QVERIFY2(recovered(crate), qPrintable(recovered_text(home.recovery())));
    // Ctrl+O's file dialog, closed with Escape once it has the keyboard; then,
    // with the focus back on the window, "k" (key) and cell (7, 4).
    key(QStringLiteral("ctrl+o"));
    QVERIFY(windows_shown(2));
    QVERIFY2(QTest::qWaitFor([&] {
                 const QString has = x_server.focused();
                 return has != window && x_server.windows_shown(program).contains(has);
             }, 10000),
             qPrintable(x_server.focused()));
    key(QStringLiteral("Escape"));
    QVERIFY(windows_shown(1));
    QVERIFY2(x_server.focus(window), qPrintable(x_server.why()));
    key(QStringLiteral("k"));
    click(150, 112);

    const QString wanted = level_rows({{5, 4, '@'}, {7, 4, 'y'}}) + trailer;
    QVERIFY2(recovered(wanted), qPrintable(recovered_text(home.recovery())));
}

PWK_TEST_MAIN(TestKeyboardReturn)

#include "test_keyboard_return.moc"
