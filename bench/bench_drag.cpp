// One drag step end to end (the move event and the paint it causes) against
// painting one tile alone, at cell size 40.
#include "canvas_geometry.h"
#include "editor_fixture.h"
#include "level_widget.h"
#include "offscreen_screen.h"
#include "platform.h"
#include "prefs.h"
#include "pwkeditor.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class BenchDrag : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void tile_alone();
    void one_cell_repaint();
    void drag_step();

private:
    // Delivers what the canvas has asked to repaint, now.
    void paint_now();
    void send_move(QPoint pos);

    QTemporaryDir settings_dir_;
    std::unique_ptr<PWKEditor> editor_;
    static constexpr int CS = 40;
};

void BenchDrag::initTestCase()
{
    // Never the user's own settings store.
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_dir_.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_dir_.path());
    prefs::init();
    prefs::set_cell_size(CS);
    init_pixmaps();
    editor_ = std::make_unique<PWKEditor>();
    editor_->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
    QTRY_COMPARE(editor_->grid[14][10], BEAR);
    editor_->_level_widget->setFocus();
    QTest::qWait(50);
}

void BenchDrag::cleanupTestCase()
{
    editor_.reset();
    prefs::shutdown();
}

void BenchDrag::paint_now()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void BenchDrag::send_move(QPoint pos)
{
    QWidget *canvas = editor_->_level_widget;
    QMouseEvent move(QEvent::MouseMove, pos, canvas->mapToGlobal(pos), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
}

void BenchDrag::tile_alone()
{
    const QPixmap *tile = level_widget::cell_pixmap(BRICK);
    QVERIFY(tile && !tile->isNull());
    QImage target(editor_canvas_size(CS), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::black);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect cell = cell_rect(4, 2, CS);
    QBENCHMARK {
        painter.drawPixmap(cell, *tile);
    }
}

// The paint half of a step alone: one cell asked for and painted.
void BenchDrag::one_cell_repaint()
{
    auto *canvas = static_cast<LevelWidget *>(editor_->_level_widget);
    put_cells(*editor_, {{4, 2, BRICK}});
    paint_now();
    QBENCHMARK {
        editor_->_repaint_cell(4, 2);
        paint_now();
    }
    QCOMPARE(canvas->tiles_drawn_last_paint(), 1);
}

void BenchDrag::drag_step()
{
    auto *canvas = static_cast<LevelWidget *>(editor_->_level_widget);
    // A step onto a cell that already holds the brick changes nothing and
    // paints nothing: the stroke snakes through rows 0 to 9, each step onto
    // a cell of another kind, as a real stroke goes; at the end of the way it
    // turns back painting grass over the bricks, then bricks again.
    load_grid(*editor_, LevelModel::fresh().grid());
    std::vector<QPoint> way;
    for (int row = 0; row < 10; ++row)
        for (int i = 0; i < MIN_WIDTH; ++i) {
            const int col = row % 2 ? MIN_WIDTH - 1 - i : i;
            way.push_back({col * CS + CS / 2, row * CS + CS / 2});
        }
    std::size_t at = 0;
    int step = 1;
    editor_->current_cell_type = BRICK;
    QTest::mousePress(canvas, Qt::LeftButton, {}, way[at]);
    paint_now();
    QBENCHMARK {
        if ((step > 0 && at + 1 == way.size()) || (step < 0 && at == 0)) {
            QTest::mouseRelease(canvas, Qt::LeftButton, {}, way[at]);
            step = -step;
            editor_->current_cell_type = step > 0 ? BRICK : GRASS;
            QTest::mousePress(canvas, Qt::LeftButton, {}, way[at]);
        }
        at = std::size_t(std::ptrdiff_t(at) + step);
        send_move(way[at]);
        paint_now();
    }
    QCOMPARE(canvas->tiles_drawn_last_paint(), 1);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, way[at]);
}

int main(int argc, char *argv[])
{
    // Offscreen on a screen where cells of 40 pixels fit.
    use_offscreen_screen(LARGE_OFFSCREEN_SCREEN);
    use_plain_event_loops_in_threads();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PWKEditor"));
    QApplication::setOrganizationName(QStringLiteral("Harrowmoor"));
    BenchDrag bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_drag.moc"
