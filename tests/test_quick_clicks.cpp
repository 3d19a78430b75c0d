// Quick second clicks on the canvas, sent through the window system's input
// path, so Qt itself turns the second press into a double-click as it does
// for a person's hand.
#include "editor_fixture.h"
#include "level_widget.h"
#include "pwkeditor.h"
#include "test_support.h"
#include "window_input.h"

#include <QMouseEvent>
#include <QStyleHints>

#include <memory>

namespace {

// The mouse event types the canvas receives, in order.
class EventRecorder : public QObject {
public:
    QList<QEvent::Type> types;
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            types << event->type();
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

class TestQuickClicks : public QObject, private EditorFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void second_click_counts_as_a_press_data();
    void second_click_counts_as_a_press();
    void slow_second_click_is_a_plain_press();

private:
    // One input event of the window system on the canvas, `ms` after the one before.
    void send(QEvent::Type type, QPoint at, Qt::MouseButtons held, Qt::MouseButton button,
              int ms = 50)
    {
        input->send(editor->_level_widget, type, at, held, button, {}, ms);
    }

    EventRecorder recorder_;
};

void TestQuickClicks::initTestCase()
{
    init_pixmaps();
    // The offscreen platform's defaults; pinned so the test means what it says.
    QCOMPARE(QGuiApplication::styleHints()->mouseDoubleClickInterval() > 100, true);
}

void TestQuickClicks::init()
{
    start({.cell_size = 20, .shown = true});
    editor->_level_widget->installEventFilter(&recorder_);
    recorder_.types.clear();
}

void TestQuickClicks::cleanup()
{
    stop();
}

// Canvas pixels at cell size 20: cell (c, r) spans x 20c..20c+19, y 20r..20r+19;
// the palette's BEAR band is x 1..21 and DOOR's 22..42; its rows are drawn at
// y 380..399 and 401..420.
void TestQuickClicks::second_click_counts_as_a_press_data()
{
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("second");
    QTest::addColumn<QList<QPoint>>("drag");      // moves with the button held after the second press
    QTest::addColumn<QList<QPoint>>("cells");     // cells to look at afterwards
    QTest::addColumn<QList<int>>("kinds");        // what they hold
    QTest::addColumn<int>("tool");

    QTest::newRow("re-click takes the tile away")
        << QPoint(70, 110) << QPoint(70, 110) << QList<QPoint>{}
        << QList<QPoint>{{3, 5}} << QList<int>{EMPTY} << int(BAR);
    QTest::newRow("second click across a cell border")
        << QPoint(78, 110) << QPoint(81, 110) << QList<QPoint>{}
        << QList<QPoint>{{3, 5}, {4, 5}} << QList<int>{BAR, BAR} << int(BAR);
    QTest::newRow("click and at once a drag")
        << QPoint(78, 110) << QPoint(81, 110) << QList<QPoint>{{110, 110}, {130, 112}}
        << QList<QPoint>{{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}
        << QList<int>{BAR, BAR, BAR, BAR, EMPTY} << int(BAR);
    QTest::newRow("palette: second click on the next tile")
        << QPoint(19, 390) << QPoint(23, 390) << QList<QPoint>{}
        << QList<QPoint>{} << QList<int>{} << int(DOOR);
    QTest::newRow("palette: second click on the tile below")
        << QPoint(11, 398) << QPoint(11, 402) << QList<QPoint>{}
        << QList<QPoint>{} << QList<int>{} << int(FLIPPER_GATE_LEFT);
}

void TestQuickClicks::second_click_counts_as_a_press()
{
    QFETCH(QPoint, first);
    QFETCH(QPoint, second);
    QFETCH(QList<QPoint>, drag);
    QFETCH(QList<QPoint>, cells);
    QFETCH(QList<int>, kinds);
    QFETCH(int, tool);

    send(QEvent::MouseButtonPress, first, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, first, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonPress, second, Qt::LeftButton, Qt::LeftButton);
    for (const QPoint &to : drag)
        send(QEvent::MouseMove, to, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseButtonRelease, drag.isEmpty() ? second : drag.last(), Qt::NoButton,
         Qt::LeftButton);

    // What a real window system delivers for a quick second click.
    const QList<QEvent::Type> sequence{QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                       QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease};
    QCOMPARE(recorder_.types, sequence);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QPoint cell = cells[i];
        QVERIFY2(editor->grid[cell.x()][cell.y()] == kinds[i],
                 qPrintable(QStringLiteral("cell (%1, %2) holds %3")
                                .arg(cell.x())
                                .arg(cell.y())
                                .arg(int(editor->grid[cell.x()][cell.y()]))));
    }
    QCOMPARE(int(editor->current_cell_type), tool);
}

// Two presses further apart in time than the double-click interval are two
// presses anyway; the result equals the quick one's.
void TestQuickClicks::slow_second_click_is_a_plain_press()
{
    const int slow = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 200;
    send(QEvent::MouseButtonPress, {70, 110}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {70, 110}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonPress, {70, 110}, Qt::LeftButton, Qt::LeftButton, slow);
    send(QEvent::MouseButtonRelease, {70, 110}, Qt::NoButton, Qt::LeftButton);
    const QList<QEvent::Type> sequence{QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                       QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
    QCOMPARE(recorder_.types, sequence);
    QCOMPARE(editor->grid[3][5], EMPTY);
}

PWK_TEST_MAIN(TestQuickClicks)
#include "test_quick_clicks.moc"
