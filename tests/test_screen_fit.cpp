// The real window on offscreen screens of chosen sizes: it opens at the size
// that fits, says so once, follows the window to another screen, checks the
// Size entry in use, and remembers Fit to Screen. The offscreen platform reads
// its screens, side by side, from a file when the program starts.
#include "canvas_geometry.h"
#include "editor_fixture.h"
#include "level_widget.h"
#include "prefs.h"
#include "keyboard_reference.h"
#include "screen_fitter.h"
#include "status_lines.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QWindow>

namespace {

// The screens, side by side from x = 0 in this order, named by their size;
// the first is the primary one, where a window opens unless moved.
const QList<QSize> SCREENS = {{1366, 768}, {3840, 2160}, {1280, 720}, {1920, 1080},
                              {2560, 1440}, {1024, 768}, {800, 600}};

QString screen_name(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Where the screen of that size lies.
QRect screen_rect(QSize size)
{
    int x = 0;
    for (const QSize &screen : SCREENS) {
        if (screen == size)
            return {QPoint(x, 0), size};
        x += screen.width();
    }
    return {};
}

// Before the application exists: the offscreen platform with those screens.
void use_screens()
{
    static QTemporaryDir folder;
    QJsonArray list;
    for (const QSize &size : SCREENS) {
        const QRect at = screen_rect(size);
        list.append(QJsonObject{{QStringLiteral("name"), screen_name(size)},
                                {QStringLiteral("x"), at.x()},
                                {QStringLiteral("y"), at.y()},
                                {QStringLiteral("width"), at.width()},
                                {QStringLiteral("height"), at.height()}});
    }
    QFile file(folder.filePath(QStringLiteral("screens.json")));
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("screens"), list}}).toJson());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(file.fileName()));
}

QAction *size_entry(PWKEditor &editor, const QString &label)
{
    for (QAction *menu : editor.menuBar()->actions())
        if (menu->text() == u"Size")
            for (QAction *entry : menu->menu()->actions())
                if (entry->text() == label)
                    return entry;
    return nullptr;
}

// The Size entries checked, by label.
QStringList checked_sizes(PWKEditor &editor)
{
    QStringList checked;
    for (const char *label : {"Use Small Window Size", "Use Normal Window Size",
                              "Use Large Window Size", "Fit to Screen"}) {
        QAction *entry = size_entry(editor, QString::fromLatin1(label));
        if (entry && entry->isCheckable() && entry->isChecked())
            checked << entry->text();
    }
    return checked;
}

} // namespace

class TestScreenFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opens_at_the_size_that_fits_data();
    void opens_at_the_size_that_fits();
    void every_use_takes_the_size_in_use();
    void follows_the_window_to_another_screen();
    void size_commands_say_it_each_time();
    void fit_to_screen_is_remembered_apart_from_the_size();
    void a_grown_window_stays_on_its_screen();
    void keyboard_reference_fits_the_screen_data();
    void keyboard_reference_fits_the_screen();

private:
    // A window shown on the screen of that size, `offset` from its top left.
    PWKEditor &show_editor(int stored, QSize screen, QPoint offset = QPoint(0, 0));
    // What the status bar says while a smaller size than the one chosen is shown.
    QString message() const { return _editor->_status_size->text(); }

    std::unique_ptr<TempSettingsStore> _store;
    std::unique_ptr<PWKEditor> _editor;
};

void TestScreenFit::initTestCase()
{
    if (QGuiApplication::screens().size() != SCREENS.size())
        QSKIP("the screens are set through the offscreen platform");
    init_pixmaps();
}

void TestScreenFit::init()
{
    _store = std::make_unique<TempSettingsStore>();
}

void TestScreenFit::cleanup()
{
    _editor.reset();
    _store.reset();
}

PWKEditor &TestScreenFit::show_editor(int stored, QSize screen, QPoint offset)
{
    prefs::set_cell_size(stored);
    _editor = std::make_unique<PWKEditor>();
    _editor->set_dialog_seam(std::make_unique<ScriptedDialogs>());
    _editor->move(screen_rect(screen).topLeft() + offset);
    _editor->show();
    [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(_editor.get());
    // The fit once the window system has framed the window.
    QCoreApplication::processEvents();
    return *_editor;
}

void TestScreenFit::opens_at_the_size_that_fits_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("fit"); // Fit to Screen chosen before

    const QString large = QStringLiteral("Use Large Window Size");
    const QString normal = QStringLiteral("Use Normal Window Size");
    const QString small = QStringLiteral("Use Small Window Size");
    // The entry chosen stays checked; the status bar says what is shown instead.
    QTest::newRow("1366x768 Large") << QSize(1366, 768) << 40 << 20 << large
                                    << "Large does not fit this screen: showing Small" << false;
    QTest::newRow("1280x720 Normal") << QSize(1280, 720) << 30 << 20 << normal
                                     << "Normal does not fit this screen: showing Small" << false;
    QTest::newRow("1920x1080 Large") << QSize(1920, 1080) << 40 << 30 << large
                                     << "Large does not fit this screen: showing Normal" << false;
    QTest::newRow("2560x1440 Large") << QSize(2560, 1440) << 40 << 40 << large << "" << false;
    QTest::newRow("1366x768 Small") << QSize(1366, 768) << 20 << 20 << small << "" << false;
    // The width decides on these: 17 and 13 are the largest whose 58 columns fit.
    QTest::newRow("1024x768 Small") << QSize(1024, 768) << 20 << 17 << small
                                    << "Small does not fit this screen: showing 17 px" << false;
    QTest::newRow("800x600 Large") << QSize(800, 600) << 40 << 13 << large
                                   << "Large does not fit this screen: showing 13 px" << false;
    // The height decides, with the window system's frame of 2 pixels a side:
    // without it 22 would seem to fit.
    QTest::newRow("1280x720 Fit to Screen") << QSize(1280, 720) << 21 << 21
                                            << "Fit to Screen" << "" << true;
}

void TestScreenFit::opens_at_the_size_that_fits()
{
    QFETCH(QSize, screen);
    QFETCH(int, stored);
    QFETCH(int, shown);
    QFETCH(QString, checked);
    QFETCH(QString, said);
    QFETCH(bool, fit);
    prefs::set_fit_to_screen(fit);
    PWKEditor &e = show_editor(stored, screen);

    QCOMPARE(e.screen()->name(), screen_name(screen));
    QTRY_COMPARE(e.cell_size(), shown); // once the window system has framed the window
    QCOMPARE(e._level_widget->size(), editor_canvas_size(shown));
    QVERIFY2(screen_rect(screen).contains(e.frameGeometry()),
             qPrintable(QStringLiteral("%1x%2").arg(e.frameGeometry().width()).arg(e.frameGeometry().height())));
    QCOMPARE(checked_sizes(e), checked.isEmpty() ? QStringList() : QStringList{checked});
    QCOMPARE(message(), said);
    // The preference stays, so a larger screen brings it back.
    QCOMPARE(prefs::get_cell_size(), stored);
}

void TestScreenFit::every_use_takes_the_size_in_use()
{
    PWKEditor &e = show_editor(40, QSize(1366, 768));
    QCOMPARE(e.cell_size(), 20);
    QCOMPARE(e._level_widget->_cell_size(), 20);
    QCOMPARE(e._level_widget->sizeHint(), QSize(1160, 422));
    QCOMPARE(e._level_widget->grab().size(), QSize(1162, 424));
    QCOMPARE(e._grid_pos(21, 21), std::make_pair(1, 1));
    QCOMPARE(e._grid_pos(41, 41), std::make_pair(2, 2));

    // A click in the middle of cell (3, 2) at 20 pixels paints that cell.
    QTest::mouseClick(e._level_widget, Qt::LeftButton, {}, QPoint(70, 50));
    QCOMPARE(e.grid[3][2], BAR);
    // The palette's first tile at 20 pixels is the bear's.
    QTest::mouseClick(e._level_widget, Qt::LeftButton, {}, QPoint(11, 390));
    QCOMPARE(e.current_cell_type, BEAR);
    e._set_saved(true);
}

void TestScreenFit::follows_the_window_to_another_screen()
{
    const QSize small_screen(1366, 768);
    const QSize big_screen(2560, 1440);
    PWKEditor &e = show_editor(40, small_screen);
    QCOMPARE(e.cell_size(), 20);
    QCOMPARE(message(), QStringLiteral("Large does not fit this screen: showing Small"));

    e.move(screen_rect(big_screen).topLeft() + QPoint(100, 100));
    QTRY_COMPARE(e.screen()->name(), screen_name(big_screen));
    QCOMPARE(e.cell_size(), 40);
    QCOMPARE(e._level_widget->size(), editor_canvas_size(40));
    QCOMPARE(checked_sizes(e), QStringList{"Use Large Window Size"});
    // What was said no longer holds.
    QCOMPARE(message(), QString());

    e.move(screen_rect(small_screen).topLeft() + QPoint(100, 100));
    QTRY_COMPARE(e.screen()->name(), screen_name(small_screen));
    QCOMPARE(e.cell_size(), 20);
    QCOMPARE(message(), QStringLiteral("Large does not fit this screen: showing Small"));
    QCOMPARE(prefs::get_cell_size(), 40);

    // Moved where a smaller screen fits only Normal, the window says so anew.
    e.move(screen_rect(QSize(1920, 1080)).topLeft() + QPoint(10, 10));
    QTRY_COMPARE(e.cell_size(), 30);
    QCOMPARE(message(), QStringLiteral("Large does not fit this screen: showing Normal"));
    // Fitted again on the same screen, it changes nothing and still says it.
    e._update_window_size();
    QCOMPARE(e.cell_size(), 30);
    QCOMPARE(message(), QStringLiteral("Large does not fit this screen: showing Normal"));
}

void TestScreenFit::size_commands_say_it_each_time()
{
    PWKEditor &e = show_editor(20, QSize(1366, 768));
    QCOMPARE(message(), QString());

    size_entry(e, QStringLiteral("Use Large Window Size"))->trigger();
    QCOMPARE(prefs::get_cell_size(), 40);
    QCOMPARE(e.cell_size(), 20);
    QCOMPARE(message(), QStringLiteral("Large does not fit this screen: showing Small"));
    QCOMPARE(checked_sizes(e), QStringList{"Use Large Window Size"});

    // Asked again, it is still said.
    size_entry(e, QStringLiteral("Use Large Window Size"))->trigger();
    QCOMPARE(message(), QStringLiteral("Large does not fit this screen: showing Small"));
    QCOMPARE(checked_sizes(e), QStringList{"Use Large Window Size"});

    size_entry(e, QStringLiteral("Use Small Window Size"))->trigger();
    QCOMPARE(prefs::get_cell_size(), 20);
    QCOMPARE(message(), QString());
    QCOMPARE(checked_sizes(e), QStringList{"Use Small Window Size"});
}

void TestScreenFit::fit_to_screen_is_remembered_apart_from_the_size()
{
    PWKEditor &e = show_editor(20, QSize(1920, 1080));
    size_entry(e, QStringLiteral("Fit to Screen"))->trigger();
    // (1920 − 4 pixels of frame) ÷ 58 columns, rounded down.
    QCOMPARE(e.cell_size(), 33);
    QCOMPARE(checked_sizes(e), QStringList{"Fit to Screen"});
    QCOMPARE(message(), QString());
    // The size stays a whole number for editors that know nothing of fitting.
    QCOMPARE(prefs::get_string(QStringLiteral("editor-size")), QStringLiteral("33"));
    QCOMPARE(prefs::get_string(QStringLiteral("editor-size-fit")), QStringLiteral("1"));

    e.move(screen_rect(QSize(2560, 1440)).topLeft() + QPoint(80, 100));
    QTRY_COMPARE(e.cell_size(), 44); // (2560 − 4) ÷ 58
    QCOMPARE(prefs::get_string(QStringLiteral("editor-size")), QStringLiteral("44"));

    // The next start fits its own screen, the primary one.
    _editor.reset();
    _editor = std::make_unique<PWKEditor>();
    QCOMPARE(_editor->cell_size(), 23); // (1366 − 0) ÷ 58 before the frame is known
    _editor->show();
    QCOMPARE(_editor->screen()->name(), QStringLiteral("1366x768"));
    QVERIFY(QTest::qWaitForWindowExposed(_editor.get()));
    QTRY_COMPARE(_editor->cell_size(), 23); // (1366 − 4) ÷ 58
    QCOMPARE(checked_sizes(*_editor), QStringList{"Fit to Screen"});

    // A size chosen ends fitting.
    size_entry(*_editor, QStringLiteral("Use Normal Window Size"))->trigger();
    QVERIFY(!prefs::get_keys().contains(QStringLiteral("editor-size-fit")));
    QCOMPARE(prefs::get_cell_size(), 30);
    QCOMPARE(_editor->cell_size(), 20);
    QCOMPARE(checked_sizes(*_editor), QStringList{"Use Normal Window Size"});
}

void TestScreenFit::a_grown_window_stays_on_its_screen()
{
    const QSize screen(1920, 1080);
    PWKEditor &e = show_editor(20, screen, QPoint(700, 560));
    QCOMPARE(e.frameGeometry().topLeft(), screen_rect(screen).topLeft() + QPoint(700, 560));
    size_entry(e, QStringLiteral("Use Normal Window Size"))->trigger();
    QCOMPARE(e.cell_size(), 30);
    QTRY_VERIFY2(screen_rect(screen).contains(e.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2").arg(e.frameGeometry().x()).arg(e.frameGeometry().y())));
}

// Help › Keyboard Shortcuts on a low screen: the dialog stays within the
// screen's free area, its Close button in it, and its lists scroll instead.
void TestScreenFit::keyboard_reference_fits_the_screen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("800x600") << QSize(800, 600);
    QTest::newRow("2560x1440") << QSize(2560, 1440);
}

void TestScreenFit::keyboard_reference_fits_the_screen()
{
    QFETCH(QSize, screen);
    PWKEditor &e = show_editor(20, screen);
    auto seam = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs *dialogs = seam.get();
    e.set_dialog_seam(std::move(seam));
    QRect frame;
    QRect close;
    int scroll_range = -1;
    dialogs->dialog_scripts << [&](QDialog &dialog) {
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog))
            return int(QDialog::Rejected);
        QCoreApplication::processEvents();
        frame = dialog.frameGeometry();
        const auto *buttons = dialog.findChild<QDialogButtonBox *>();
        if (buttons)
            close = QRect(buttons->mapTo(&dialog, QPoint(0, 0)) + dialog.geometry().topLeft(),
                          buttons->size());
        if (const auto *area = dialog.findChild<QScrollArea *>())
            scroll_range = area->verticalScrollBar()->maximum();
        return int(QDialog::Rejected);
    };
    QAction *entry = nullptr;
    for (QAction *menu : e.menuBar()->actions())
        if (menu->text() == u"Help")
            entry = menu->menu()->actions().constLast();
    QVERIFY(entry);
    QCOMPARE(entry->text(), QStringLiteral("Keyboard Shortcuts"));
    entry->trigger();
    QCOMPARE(dialogs->asked.size(), 1);
    const QRect area = e.screen()->availableGeometry();
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                  .arg(frame.x()).arg(frame.y())
                                                  .arg(frame.width()).arg(frame.height())));
    QVERIFY(!close.isEmpty());
    QVERIFY(area.contains(close));
    // The lists are one page that scrolls, whatever room the screen gives.
    QVERIFY(scroll_range > 0);
}

int main(int argc, char *argv[])
{
    use_screens();
    prepare_test_environment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PWKEditor"));
    QApplication::setOrganizationName(QStringLiteral("Harrowmoor"));
    TestScreenFit tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}


#include "test_screen_fit.moc"
