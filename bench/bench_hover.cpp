// One pointer move over the grid with no button held: the event, the status
// bar's label and the paint it causes. The canvas must not be repainted at all.
#include "bench_support.h"
#include "level_widget.h"
#include "prefs.h"
#include "pwkeditor.h"
#include "status_lines.h"

#include <QLabel>
#include <QMouseEvent>

#include <memory>

namespace {

// Counts the Paint events that reach the object it is installed on. Returning false lets every
// event go on to the widget, so counting never changes what is painted.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

class BenchHover : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void move_to_another_cell_data();
    void move_to_another_cell();
    // Runs with the same two cell sizes as move_to_another_cell.
    void move_within_one_cell_data() { move_to_another_cell_data(); }
    void move_within_one_cell();

private:
    void make(int cs);
    void send_move(QPoint pos);
    std::unique_ptr<PWKEditor> editor_;
};

void BenchHover::initTestCase()
{
    prefs::init();
    init_pixmaps();
}

void BenchHover::cleanupTestCase()
{
    editor_.reset();
    prefs::shutdown();
}

void BenchHover::make(int cs)
{
    // The previous row's editor is destroyed first and the cell size is set before the new one is
    // built, so each row gets an editor at its own cell size.
    editor_.reset();
    prefs::set_cell_size(cs);
    editor_ = std::make_unique<PWKEditor>();
    editor_->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
    QTRY_COMPARE(editor_->grid[14][10], BEAR);
    QTest::qWait(50);
}

void BenchHover::send_move(QPoint pos)
{
    QWidget *canvas = editor_->_level_widget;
    // Neither button nor buttons are held, which makes this a plain hover move rather than a drag.
    QMouseEvent move(QEvent::MouseMove, pos, canvas->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    // What the move asked to repaint, painted now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void BenchHover::move_to_another_cell_data()
{
    QTest::addColumn<int>("cs");
    QTest::newRow("cell size 20") << 20;
    QTest::newRow("cell size 40") << 40;
}

void BenchHover::move_to_another_cell()
{
    QFETCH(int, cs);
    make(cs);
    PaintCounter canvas_paints, label_paints;
    editor_->_level_widget->installEventFilter(&canvas_paints);
    editor_->_status_cell->installEventFilter(&label_paints);
    // a is the centre of column 3, row 2 and b the centre of the cell one down and one right. At
    // cs 20, a is (70, 50) and b is (90, 70), so each alternating move lands in another cell.
    const QPoint a(3 * cs + cs / 2, 2 * cs + cs / 2);
    const QPoint b(a.x() + cs, a.y() + cs);
    bool at_a = false;
    int moves = 0;
    QBENCHMARK {
        at_a = !at_a;
        send_move(at_a ? a : b);
        ++moves;
    }
    // Each move repaints the label once and the canvas never.
    QCOMPARE(canvas_paints.paints, 0);
    QCOMPARE(label_paints.paints, moves);
}

void BenchHover::move_within_one_cell()
{
    QFETCH(int, cs);
    make(cs);
    PaintCounter canvas_paints, label_paints;
    editor_->_level_widget->installEventFilter(&canvas_paints);
    editor_->_status_cell->installEventFilter(&label_paints);
    // Two pixels inside the cell's top-left corner. step runs from 1 to cs − 5 and back to 0, so
    // at cs 20 x stays between 62 and 77, inside column 3's pixels 60 to 79.
    const QPoint a(3 * cs + 2, 2 * cs + 2);
    send_move(a);
    // The first move entered the cell; only the moves within it are counted.
    label_paints.paints = 0;
    int step = 0;
    QBENCHMARK {
        step = (step + 1) % (cs - 4);
        send_move(a + QPoint(step, step));
    }
    QCOMPARE(canvas_paints.paints, 0);
    QCOMPARE(label_paints.paints, 0);
}

PWK_BENCH_MAIN(BenchHover)
#include "bench_hover.moc"
