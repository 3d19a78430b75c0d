// Crash recovery's costs: one recovery write of a full 58-wide level as the
// writer thread does it (encoding, atomic replace, sync to disk), what the GUI
// thread pays for a write (the level text under the lock, then a queued request),
// and how many writes a long drag across the grid causes.
#include "bench_support.h"

#include "canvas_geometry.h"
#include "level_text.h"
#include "level_widget.h"
#include "pwkeditor.h"
#include "recovery_file.h"

#include <QDir>
#include <QMouseEvent>
#include <QRandomGenerator>

class BenchRecovery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void one_write_full_level();
    void encode_full_level();
    void gui_thread_share();
    void writes_per_drag();
    void cleanupTestCase() { _gui_editor.reset(); }

private:
    RecoverySnapshot _snapshot;
    QTemporaryDir _data;
    std::unique_ptr<PWKEditor> _gui_editor;
};

void BenchRecovery::initTestCase()
{
    QRandomGenerator rng(58);
    Grid grid;
    for (GridColumn &col : grid)
        for (CellType &cell : col)
            cell = CellType(1 + rng.bounded(int(ERASER) - 1));
    _snapshot.level_text = write_level_text(grid, 3, 0, 100);
    _snapshot.current_file = QStringLiteral("/home/designer/levels/full.txt");
    _snapshot.changed = QDateTime::currentDateTimeUtc();
    QVERIFY(decode_recovery(encode_recovery(_snapshot)).ok);
    init_pixmaps();
}

void BenchRecovery::one_write_full_level()
{
    RecoveryFile file(_data.filePath(QStringLiteral("write")));
    QString error;
    QBENCHMARK {
        QVERIFY2(file.write(_snapshot, &error), qPrintable(error));
    }
    file.discard();
}

void BenchRecovery::encode_full_level()
{
    QByteArray bytes;
    QBENCHMARK {
        bytes = encode_recovery(_snapshot);
    }
    QVERIFY(bytes.size() > _snapshot.level_text.size());
}

// The part that runs on the GUI thread when the delay is over.
void BenchRecovery::gui_thread_share()
{
    // Thousands of requests pile up here; a folder that cannot be made lets the
    // thread drop each at once (one diagnostic line). The GUI thread's share is the same.
    // One editor for every run of this function.
    if (!_gui_editor) {
        const QString blocker = _data.filePath(QStringLiteral("gui"));
        QFile(blocker).open(QIODevice::WriteOnly);
        _gui_editor = std::make_unique<PWKEditor>();
        _gui_editor->start_crash_recovery(blocker + QStringLiteral("/recovery"));
        QCoreApplication::processEvents();
        _gui_editor->_load_level_data(_snapshot.level_text);
        _gui_editor->_set_saved(false);
    }
    QBENCHMARK {
        _gui_editor->_recovery->write();
    }
    _gui_editor->_recovery->writer()->wait();
}

// A drag over every cell of the level, row by row, at 60 moves a second:
// the writes it causes, reported as the result.
void BenchRecovery::writes_per_drag()
{
    PWKEditor editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.start_crash_recovery(_data.filePath(QStringLiteral("drag")));
    QTest::qWait(50);
    QWidget *canvas = editor._level_widget;
    const int cs = editor.cell_size();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, cell_rect(0, 0, cs).center());
    int moves = 0;
    for (int row = 0; row < GRID_HEIGHT; ++row) {
        for (int col = 0; col < MIN_WIDTH; col += 2) {
            const QPoint pos = cell_rect(col, row, cs).center();
            QMouseEvent move(QEvent::MouseMove, pos, canvas->mapToGlobal(pos), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(canvas, &move);
            ++moves;
            QTest::qWait(16);
        }
    }
    const int during = editor._recovery->writer()->writes();
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, cell_rect(28, 17, cs).center());
    QTest::qWait(2 * PWKEditor::RECOVERY_DELAY_MS + 500);
    editor._recovery->writer()->wait();
    qInfo("drag: %d moves over %.1f s, %d writes during it, %d after it ended", moves,
          moves * 0.016, during, editor._recovery->writer()->writes() - during);
    QCOMPARE(during, 0);
    QCOMPARE(editor._recovery->writer()->writes(), 1);
}

PWK_BENCH_MAIN(BenchRecovery)

#include "bench_recovery.moc"
