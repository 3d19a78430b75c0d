// Which cell size the window shows on a screen, with Qt Core alone: the
// screen's free area and the window's chrome are passed in, so any screen can
// be tried. Expected sizes are worked out by hand from the canvas geometry:
// a window is (58·cs + 2 + chrome width) × (21·cs + 2·max(1, cs div 11) + 2 +
// chrome height).
#include "window_fit.h"

#include <QTest>

namespace {

// A framed window with a menu bar and a status bar: 2 pixels of border across,
// a title bar, the bars and the border down.
const QSize CHROME(2, 78);

} // namespace

class TestWindowFit : public QObject {
    Q_OBJECT
private slots:
    void window_size_data();
    void window_size();
    void stored_size_on_screens_data();
    void stored_size_on_screens();
    void fit_to_screen_data();
    void fit_to_screen();
    void messages_data();
    void messages();
};

void TestWindowFit::window_size_data()
{
    QTest::addColumn<int>("cs");
    QTest::addColumn<QSize>("window");
    QTest::newRow("12") << 12 << QSize(700, 334);
    QTest::newRow("17") << 17 << QSize(990, 439);
    QTest::newRow("20") << 20 << QSize(1164, 502);
    QTest::newRow("30") << 30 << QSize(1744, 714);
    QTest::newRow("40") << 40 << QSize(2324, 926);
}

void TestWindowFit::window_size()
{
    QFETCH(int, cs);
    QFETCH(QSize, window);
    QCOMPARE(editor_window_size(cs, CHROME), window);
    QCOMPARE(editor_window_size(cs, QSize(0, 0)), window - CHROME);
}

void TestWindowFit::stored_size_on_screens_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<int>("wanted");
    QTest::addColumn<int>("shown");

    // Screens less a taskbar of 40 pixels at the bottom.
    const QSize laptop(1366, 728), hd(1280, 680), full_hd(1920, 1040), qhd(2560, 1400);
    QTest::newRow("1366x768 Large: Small") << laptop << 40 << 20;
    QTest::newRow("1366x768 Normal: Small") << laptop << 30 << 20;
    QTest::newRow("1366x768 Small") << laptop << 20 << 20;
    QTest::newRow("1280x720 Large: Small") << hd << 40 << 20;
    QTest::newRow("1280x720 Normal: Small") << hd << 30 << 20;
    QTest::newRow("1920x1080 Large: Normal") << full_hd << 40 << 30;
    QTest::newRow("1920x1080 Normal") << full_hd << 30 << 30;
    QTest::newRow("2560x1440 Large") << qhd << 40 << 40;
    QTest::newRow("3840x2160 Large") << QSize(3840, 2120) << 40 << 40;

    // Below Small: the largest whole size that fits, down to 12.
    QTest::newRow("1024x768 Small: 17") << QSize(1024, 728) << 20 << 17;
    QTest::newRow("1024x768 Large: 17") << QSize(1024, 728) << 40 << 17;
    QTest::newRow("800x600 Small: 13") << QSize(800, 560) << 20 << 13;
    QTest::newRow("640x480 nothing fits: 12") << QSize(640, 440) << 20 << 12;
    QTest::newRow("no room at all: 12") << QSize(0, 0) << 40 << 12;
    QTest::newRow("portrait 1080x1920: 18") << QSize(1080, 1880) << 30 << 18;

    // The height decides as much as the width.
    QTest::newRow("wide and low 2560x600: Small") << QSize(2560, 600) << 40 << 20;
    QTest::newRow("wide and very low: 15") << QSize(1920, 400) << 20 << 15;

    // Exactly at the edge fits; one pixel less does not.
    QTest::newRow("exactly Small") << QSize(1164, 502) << 20 << 20;
    QTest::newRow("one pixel narrow") << QSize(1163, 502) << 20 << 19;
    QTest::newRow("one pixel low") << QSize(1164, 501) << 20 << 19;
    QTest::newRow("exactly Normal") << QSize(1744, 714) << 40 << 30;

    // Sizes from a hand-edited store.
    QTest::newRow("25 on 1366x768: Small") << laptop << 25 << 20;
    QTest::newRow("25 on 2560x1440 as stored") << qhd << 25 << 25;
    QTest::newRow("15 on 1024x768 as stored") << QSize(1024, 728) << 15 << 15;
    QTest::newRow("15 on 800x600: 13") << QSize(800, 560) << 15 << 13;
    QTest::newRow("10 never grows") << QSize(300, 200) << 10 << 10;
}

void TestWindowFit::stored_size_on_screens()
{
    QFETCH(QSize, available);
    QFETCH(int, wanted);
    QFETCH(int, shown);
    QCOMPARE(fitting_cell_size(wanted, CHROME, available), shown);
}

void TestWindowFit::fit_to_screen_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<int>("largest");
    QTest::newRow("3840x2160") << QSize(3840, 2120) << 66;
    QTest::newRow("1920x1080") << QSize(1920, 1040) << 33;
    QTest::newRow("1366x768") << QSize(1366, 728) << 23;
    QTest::newRow("wide and very low") << QSize(1920, 400) << 15;
    QTest::newRow("nothing fits: 12") << QSize(640, 440) << 12;
    QTest::newRow("no larger than drawable") << QSize(100000, 100000) << 200;
}

void TestWindowFit::fit_to_screen()
{
    QFETCH(QSize, available);
    QFETCH(int, largest);
    QCOMPARE(largest_fitting_cell_size(CHROME, available), largest);
}

void TestWindowFit::messages_data()
{
    QTest::addColumn<int>("wanted");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("message");
    QTest::newRow("Large as Normal") << 40 << 30 << "Large does not fit this screen: showing Normal";
    QTest::newRow("Large as Small") << 40 << 20 << "Large does not fit this screen: showing Small";
    QTest::newRow("Normal as Small") << 30 << 20 << "Normal does not fit this screen: showing Small";
    QTest::newRow("Small as 17")
        << 20 << 17 << "Small does not fit this screen: showing 17 px";
    QTest::newRow("25 as Small") << 25 << 20 << "25 px does not fit this screen: showing Small";
}

void TestWindowFit::messages()
{
    QFETCH(int, wanted);
    QFETCH(int, shown);
    QFETCH(QString, message);
    QCOMPARE(reduced_size_message(wanted, shown), message);
}

QTEST_APPLESS_MAIN(TestWindowFit)

#include "test_window_fit.moc"
