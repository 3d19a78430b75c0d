// The status bar's account of the level on a real, shown editor: width, timer
// and bonus, opened for editing by a double-click as the window system sends
// it; the counters red at their limits, in a light and a dark theme; a refused
// placement said for a while; a file that did not look like a level.
#include "canvas_geometry.h"
#include "dialogs.h"
#include "editor_fixture.h"
#include "level_document.h"
#include "level_status.h"
#include "level_widget.h"
#include "pwkeditor.h"
#include "scripted_dialogs.h"
#include "test_support.h"
#include "window_input.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStatusBar>

Q_DECLARE_METATYPE(CellType)

namespace {

const QColor LIGHT_RED(176, 0, 0);
const QColor DARK_RED(255, 107, 107);

// A level of width 29 whose row 0 starts with `codes`, with the trailer given.
QString level_with(const QString &codes, const QString &trailer = {})
{
    QString text;
    for (int row = 0; row < 18; ++row) {
        QString line = QString(29, u' ') + u'X';
        if (row == 0)
            line.replace(0, codes.size(), codes);
        text += line + u'\n';
    }
    return text + trailer;
}

// `n` codes in rows 0..8 of a 29-wide level (at most 261).
QString crowded_level(QChar code, int n)
{
    QString text;
    for (int row = 0; row < 18; ++row) {
        QString line = QString(29, u' ');
        for (int col = 0; col < 29 && row < 9 && n > 0; ++col, --n)
            line[col] = code;
        text += line + QStringLiteral("X\n");
    }
    return text;
}

bool reddish(QRgb p)
{
    return qRed(p) > 2 * qGreen(p) + 40 && qRed(p) > 2 * qBlue(p) + 40;
}

// Whether any pixel of the widget as drawn is clearly red.
bool drawn_in_red(const QWidget *widget)
{
    const QImage image = const_cast<QWidget *>(widget)->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (reddish(image.pixel(x, y)))
                return true;
    return false;
}

} // namespace

class TestLevelStatus : public QObject, private EditorFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void limits_follow_the_level();
    void double_click_opens_the_level_limits();
    void counters_turn_red_at_their_limits_data();
    void counters_turn_red_at_their_limits();
    void red_follows_a_dark_theme();
    void refused_placement_is_said_data();
    void refused_placement_is_said();
    void file_unlike_a_level_is_warned_about();

private:
    // One input event of the window system at `spot` in the window; the
    // pointer stays put while what is under it may move.
    void send(QPoint spot, QEvent::Type type, Qt::MouseButtons held, Qt::MouseButton button)
    {
        input->send(editor.get(), type, spot, held, button);
    }
    QString limits() const { return editor->_status_level->text(); }
    // What the status bar says of a placement refused, beside the cell and the tool.
    QString refusal() const { return editor->_status_gesture->text(); }
    void open_text(const QString &name, const QString &text);

};

void TestLevelStatus::initTestCase()
{
    init_pixmaps();
}

void TestLevelStatus::init()
{
    start({.cell_size = 20, .shown = true});
}

void TestLevelStatus::cleanup()
{
    if (editor)
        editor->_set_saved(true);
    stop();
}

void TestLevelStatus::open_text(const QString &name, const QString &text)
{
    const QString path = tmp->filePath(name);
    write_file(path, text.toUtf8());
    editor->open_file(path);
}

void TestLevelStatus::limits_follow_the_level()
{
    QCOMPARE(limits(), QStringLiteral("Width 29 \u00b7 Timer 3:00 \u00b7 Bonus 100"));
    // The item stands in the status bar.
    QVERIFY(editor->statusBar()->isAncestorOf(editor->_status_level));
    QVERIFY(editor->_status_level->isVisible());

    // The Level Limits dialog, filled in and Done.
    dialogs->dialog_scripts.enqueue([](QDialog &dialog) {
        auto &limits = static_cast<EditWidthDialog &>(dialog);
        // Width, minutes, seconds, survival bonus.
        const QStringList values{"40", "4", "59", "350"};
        for (qsizetype i = 0; i < values.size(); ++i)
            limits._inputs[i].second->setText(values[i]);
        limits._on_done();
        return dialog.result();
    });
    editor->_action_edit_width();
    QCOMPARE(limits(), QStringLiteral("Width 40 \u00b7 Timer 4:59 \u00b7 Bonus 350"));
    editor->document().undo_stack().undo();
    QCOMPARE(limits(), QStringLiteral("Width 29 \u00b7 Timer 3:00 \u00b7 Bonus 100"));

    // What a file holds, unclamped: the timer that would otherwise pass unnoticed.
    open_text(QStringLiteral("kept.txt"),
              level_with(QStringLiteral("G"),
                         QStringLiteral("bonusTimer=299\nsurvivalBonus=5\nwidth=70\n")));
    QCOMPARE(limits(), QStringLiteral("Width 70 \u00b7 Timer 4:59 \u00b7 Bonus 5"));
    editor->_action_clear();
    QCOMPARE(limits(), QStringLiteral("Width 29 \u00b7 Timer 4:59 \u00b7 Bonus 5"));
}

void TestLevelStatus::double_click_opens_the_level_limits()
{
    QWidget *item = editor->_status_level;
    const QPoint spot = item->mapTo(editor.get(), item->rect().center());
    QSignalSpy edit_command(editor->_edit_width_action, &QAction::triggered);

    // One click opens nothing.
    send(spot, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    send(spot, QEvent::MouseButtonRelease, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(dialogs->asked.size(), 0);

    // A quick second click arrives as a double-click.
    send(spot, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    send(spot, QEvent::MouseButtonRelease, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(dialogs->asked.size(), 1);
    QCOMPARE(dialogs->asked[0].kind, QStringLiteral("exec"));
    QCOMPARE(dialogs->asked[0].title, QStringLiteral("Plumwick Level Limits"));
    // The Edit menu's own command, not a copy of it.
    QCOMPARE(edit_command.size(), 1);

    // A right double-click is no request.
    input->pause();
    for (int i = 0; i < 2; ++i) {
        send(spot, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
        send(spot, QEvent::MouseButtonRelease, Qt::NoButton, Qt::RightButton);
    }
    QCOMPARE(dialogs->asked.size(), 1);
}

void TestLevelStatus::counters_turn_red_at_their_limits_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<bool>>("red");

    const QString placed = QStringLiteral("EEE@^^^^v");
    QTest::newRow("below every limit")
        << level_with(placed) << "Bunnies 3/50 \u00b7 Crates 1/50 \u00b7 Moving 5/100"
        << QList<bool>{false, false, false};
    QTest::newRow("one below the limit") << crowded_level(u'E', 49)
                                         << "Bunnies 49/50 \u00b7 Crates 0/50 \u00b7 Moving 0/100"
                                         << QList<bool>{false, false, false};
    QTest::newRow("bunnies at the limit") << crowded_level(u'1', 50)
                                          << "Bunnies 50/50 \u00b7 Crates 0/50 \u00b7 Moving 0/100"
                                          << QList<bool>{true, false, false};
    QTest::newRow("crates at the limit") << crowded_level(u'@', 50)
                                         << "Bunnies 0/50 \u00b7 Crates 50/50 \u00b7 Moving 0/100"
                                         << QList<bool>{false, true, false};
    QTest::newRow("moving pieces above the limit")
        << crowded_level(u'F', 142) << "Bunnies 0/50 \u00b7 Crates 0/50 \u00b7 Moving 142/100"
        << QList<bool>{false, false, true};
}

void TestLevelStatus::counters_turn_red_at_their_limits()
{
    QFETCH(QString, level);
    QFETCH(QString, text);
    QFETCH(QList<bool>, red);
    editor->open_cloud_level(level);
    const PlacementCounters *counters = editor->_status_counts;
    QCOMPARE(counters->text(), text);
    const QColor normal = editor->statusBar()->palette().color(QPalette::WindowText);
    for (int i = 0; i < 3; ++i) {
        const QLabel *counter = counters->counter(PlacementCounters::Counter(i));
        QCOMPARE(counter->palette().color(QPalette::WindowText), red[i] ? LIGHT_RED : normal);
        QCOMPARE(drawn_in_red(counter), red[i]);
    }
    // Back below the limit, back to the plain colour.
    editor->_action_clear();
    for (int i = 0; i < 3; ++i)
        QVERIFY(!drawn_in_red(counters->counter(PlacementCounters::Counter(i))));
}

void TestLevelStatus::red_follows_a_dark_theme()
{
    editor->open_cloud_level(crowded_level(u'@', 50));
    const QLabel *crates = editor->_status_counts->counter(PlacementCounters::Crates);
    QCOMPARE(crates->palette().color(QPalette::WindowText), LIGHT_RED);

    // A dark theme reaching the window (the application's own palette reaches
    // widgets only once its event loop runs, which Qt Test's does not).
    QPalette dark = editor->palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Link, QColor(120, 170, 255));
    editor->setPalette(dark);
    QCOMPARE(crates->palette().color(QPalette::WindowText), DARK_RED);
    const QLabel *bunnies = editor->_status_counts->counter(PlacementCounters::Bunnies);
    QCOMPARE(bunnies->palette().color(QPalette::WindowText), QColor(230, 230, 230));
    // The limits are drawn in the theme's own link colour.
    QCOMPARE(editor->_status_level->foregroundRole(), QPalette::Link);
    QCOMPARE(editor->_status_level->palette().color(QPalette::Link), QColor(120, 170, 255));
}

void TestLevelStatus::refused_placement_is_said_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<CellType>("tool");
    QTest::addColumn<QString>("said");
    // Each class's limit and words are the level model's cases; one shows the wiring.
    QTest::newRow("bunnies") << crowded_level(u'E', 50) << SMART_BUNNY << "Bunny limit 50 reached";
}

void TestLevelStatus::refused_placement_is_said()
{
    QFETCH(QString, level);
    QFETCH(CellType, tool);
    QFETCH(QString, said);
    editor->open_cloud_level(level);
    editor->current_cell_type = tool;
    QWidget *canvas = editor->_level_widget;
    const QString before = editor->_get_level_text();

    // A click in row 12 places nothing, and says why.
    input->click(canvas, cell_rect(2, 12, 20).center());
    QCOMPARE(refusal(), said);
    QCOMPARE(editor->_get_level_text(), before);
    // As before, a refused press still counts as an edit.
    QVERIFY(!editor->_saved);

    // A drag along row 13 is refused at each cell, and says so each time.
    QSignalSpy refused(&editor->document(), &LevelDocument::placement_refused);
    input->pause();
    input->press(canvas, cell_rect(5, 13, 20).center());
    input->move(canvas, cell_rect(6, 13, 20).center(), Qt::LeftButton);
    input->release(canvas, cell_rect(6, 13, 20).center());
    QCOMPARE(refused.size(), 2);
    QCOMPARE(refusal(), said);
    QCOMPARE(editor->_get_level_text(), before);

    // For about four seconds.
    QTest::qWait(1000);
    QCOMPARE(refusal(), said);
    QTRY_COMPARE_WITH_TIMEOUT(refusal(), QString(), 10000);
}

void TestLevelStatus::file_unlike_a_level_is_warned_about()
{
    open_text(QStringLiteral("notes.txt"),
              QString(401, u'0') + u'\n' + QString(401, u'8') + u'\n' + QString(402, u'9'));
    QCOMPARE(editor->_status_problem->text(),
             QStringLiteral("This file did not look like a level: 3 rows, 1,204 unknown characters"));
    // It loaded all the same, as any text does: nothing in it is a code.
    QCOMPARE(editor->_current_file, tmp->filePath(QStringLiteral("notes.txt")));
    QCOMPARE(editor->level_width, 58);
    // The next change of the level takes the warning away.
    input->click(editor->_level_widget, cell_rect(2, 2, 20).center());
    QCOMPARE(editor->_status_problem->text(), QString());

    // A level says nothing.
    open_text(QStringLiteral("level.txt"), level_with(QStringLiteral("G"),
                                                      QStringLiteral("bonusTimer=180\n")));
    QCOMPARE(editor->_status_problem->text(), QString());
}

PWK_TEST_MAIN(TestLevelStatus)

#include "test_level_status.moc"
