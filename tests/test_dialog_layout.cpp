// How the level browser is laid out on real screens: two offscreen screens,
// one wide and one narrow.
#include "dialogs.h"
#include "editor_fixture.h"
#include "level_widget.h"
#include "pwkeditor.h"
#include "scripted_dialogs.h"
#include "test_support.h"

#include <QFile>
#include <QListWidget>
#include <QScreen>
#include <QSplitter>

#include <algorithm>

// Each test gets a fresh editor from EditorFixture: init calls start and cleanup calls stop.
class TestDialogLayout : public QObject, protected EditorFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void browser_list_starts_250_wide_where_the_screen_allows_data();
    void browser_list_starts_250_wide_where_the_screen_allows();
};

void TestDialogLayout::initTestCase()
{
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    std::sort(screens.begin(), screens.end(),
              [](const QRect &a, const QRect &b) { return a.x() < b.x(); });
    // Sorted by x, the screens must be exactly the two written to the config in main; if the
    // offscreen plugin had not read that file, the layout tests would measure the wrong screens.
    QCOMPARE(screens, (QList<QRect>{{0, 0, 1920, 1080}, {1920, 0, 1280, 800}}));
}

void TestDialogLayout::init()
{
    start();
}

void TestDialogLayout::cleanup()
{
    stop();
}

void TestDialogLayout::browser_list_starts_250_wide_where_the_screen_allows_data()
{
    QTest::addColumn<QPoint>("window_at");
    QTest::addColumn<int>("screen_width");
    QTest::addColumn<int>("list_width"); // 0: whatever is left beside the preview
    // (50, 50) puts the editor on the wide screen; (1950, 50) is 30 pixels into the narrow one,
    // which starts at x 1920.
    QTest::newRow("wide screen") << QPoint(50, 50) << 1920 << 250;
    QTest::newRow("narrow screen") << QPoint(1950, 50) << 1280 << 0;
}

void TestDialogLayout::browser_list_starts_250_wide_where_the_screen_allows()
{
    QFETCH(QPoint, window_at);
    QFETCH(int, screen_width);
    QFETCH(int, list_width);
    editor->move(window_at);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    QCOMPARE(editor->screen()->availableGeometry().width(), screen_width);

    // The browser is parented to the editor, so it opens on the editor's screen.
    BrowseRecentDialog browser(editor.get(), false, editor.get());
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    auto *splitter = browser.findChild<QSplitter *>();
    QVERIFY(splitter);
    // The preview keeps its fixed 1160 pixels, 58 cells of 20, on either screen.
    QCOMPARE(browser._preview->width(), 1160);
    // The whole dialog frame must fit the screen's available width.
    QVERIFY2(browser.frameGeometry().width() <= screen_width,
             qPrintable(QString::number(browser.frameGeometry().width())));
    // Whatever the screen, the list takes all the splitter leaves beside the preview.
    QCOMPARE(browser._list_widget->width(), splitter->width() - splitter->handleWidth() - 1160);
    // On the wide screen the list gets its starting 250; on the narrow one it gets only what is
    // left, so a positive width is all that is asked.
    if (list_width)
        QCOMPARE(browser._list_widget->width(), list_width);
    else
        QVERIFY(browser._list_widget->width() > 0);
}

// Two screens side by side: 1920 × 1080 and, to its right, 1280 × 800.
int main(int argc, char *argv[])
{
    // The temporary folder lives until main returns, so the config file exists for the whole run.
    QTemporaryDir config_dir;
    const QString config = config_dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    // Both screens at 96 dpi and a device pixel ratio of 1, so pixel widths in the tests equal
    // logical widths.
    file.write(R"({"screens": [
        {"name": "wide", "x": 0, "y": 0, "width": 1920, "height": 1080,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "narrow", "x": 1920, "y": 0, "width": 1280, "height": 800,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    // The platform and its config file must be set before QApplication is built, since the
    // platform plugin is chosen then.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    prepare_test_environment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PWKEditor"));
    QApplication::setOrganizationName(QStringLiteral("Harrowmoor"));
    // Pixmaps can only be made once a QApplication exists, so init_pixmaps comes after it.
    init_pixmaps();
    TestDialogLayout tc;
    // QTEST_SET_MAIN_SOURCE_PATH lets QFINDTESTDATA resolve paths from this source file, as the
    // standard test main would, since main is written by hand here.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_dialog_layout.moc"
