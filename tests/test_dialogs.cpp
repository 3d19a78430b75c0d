// The level limits dialog and the level browser, driven directly and, once
// each, as real modal dialogs.
#include "cloud_service.h"
#include "dialogs.h"
#include "level_text.h"
#include "level_widget.h"
#include "prefs.h"
#include "pwkeditor.h"
#include "editor_fixture.h"
#include "scripted_dialogs.h"
#include "stdout_capture.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTimer>


namespace {

// The fill of an empty cell; the pixel tests count anything else as a drawn tile.
const QColor BACKGROUND(83, 157, 208);

// Rows of `width` codes: each row is `code` repeated, ended by "X" when narrower than 58.
QByteArray level_of(char code, int width, const QByteArray &trailer = {})
{
    // An "X" ends a row narrower than the grid; the preview cases show the reader taking the codes
    // before it as the width, as "29 wide" reads 29.
    QByteArray row(width, code);
    if (width < GRID_WIDTH)
        row += 'X';
    // Every row ends in a newline and is repeated GRID_HEIGHT times; the trailer, such as a width=
    // line, follows the cells.
    return (row + '\n').repeated(GRID_HEIGHT) + trailer;
}

// Pixels of the cell's inside (its grid lines left out) that are not the background.
int foreground_pixels(const QImage &image, int col, int row)
{
    int count = 0;
    // A cell is 20 pixels; starting at +1 and stopping before +20 leaves out its top and left grid
    // line, so cell (2, 1) scans x 41 to 59 and y 21 to 39.
    for (int y = row * 20 + 1; y < row * 20 + 20; ++y)
        for (int x = col * 20 + 1; x < col * 20 + 20; ++x)
            count += image.pixelColor(x, y) != BACKGROUND;
    return count;
}

} // namespace

class TestDialogs : public QObject, protected EditorFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The level limits dialog.
    void limits_dialog_layout();
    void limits_done_applies_fields_data();
    void limits_done_applies_fields();
    void limits_width_first_reshapes_grid();
    void limits_cancel_changes_nothing();
    void limits_return_in_field_presses_done();
    void limits_real_modal_dialog_end_to_end();

    // The level browser.
    void browser_layout_and_first_preview();
    void browser_same_names_preview_the_newer();
    void browser_deleted_file_keeps_previous();
    void browser_unreadable_first_file_opens_nothing();
    void browser_empty_list();
    void browser_cancel_opens_nothing();
    void preview_reader_data();
    void preview_reader();
    void preview_image_width_29();
    void preview_image_width_zero_or_below_data();
    void preview_image_width_zero_or_below();
    void browser_real_modal_return_opens();
    void browser_cloud_mode_without_server();

private:
    // path gives where a file is written; native gives the same path with native separators, the
    // form the browser and editor store.
    QString path(const QString &name) const { return QDir(tmp->path()).filePath(name); }
    QString native(const QString &name) const { return QDir::toNativeSeparators(path(name)); }

};

void TestDialogs::initTestCase()
{
    // Tiles are loaded once for all tests, since the preview tests draw them.
    init_pixmaps();
}

void TestDialogs::init()
{
    start();
}

void TestDialogs::cleanup()
{
    stop();
}

// --- Level limits -------------------------------------------------------------------------

void TestDialogs::limits_dialog_layout()
{
    editor->set_property("width", 44);
    // A negative minutes value must show as written: the dialog displays what the editor holds, in
    // or out of range.
    editor->set_property("bonusTimerMinutes", -7);
    editor->set_property("bonusTimerSeconds", 9);
    editor->set_property("survivalBonus", 1200);
    EditWidthDialog dialog(editor.get(), editor.get());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Plumwick Level Limits"));
    QCOMPARE(dialog.parentWidget(), editor.get());
    auto *grid = qobject_cast<QGridLayout *>(dialog.layout());
    QVERIFY(grid);
    const QStringList labels{"Width (29 to 58)", "Bonus timer (minutes)",
                             "Bonus timer (seconds, 0-59)", "Survival Bonus (100-1500)"};
    const QStringList keys{"width", "bonusTimerMinutes", "bonusTimerSeconds", "survivalBonus"};
    const QStringList values{"44", "-7", "9", "1200"};
    // _inputs pairs each property key with its field, in grid row order.
    QCOMPARE(dialog._inputs.size(), 4);
    for (int row = 0; row < 4; ++row) {
        auto *label = qobject_cast<QLabel *>(grid->itemAtPosition(row, 0)->widget());
        auto *field = qobject_cast<QLineEdit *>(grid->itemAtPosition(row, 1)->widget());
        QVERIFY(label && field);
        QCOMPARE(label->text(), labels[row]);
        QCOMPARE(field->text(), values[row]);
        QCOMPARE(dialog._inputs[row].first, keys[row]);
        QCOMPARE(dialog._inputs[row].second, field);
        // No validator and Qt's default maximum length, so any text reaches Done and only its
        // parsing there decides what applies.
        QVERIFY(!field->validator());
        QCOMPARE(field->maxLength(), 32767); // no limit of our own
    }
    auto *done = qobject_cast<QPushButton *>(grid->itemAtPosition(4, 0)->widget());
    auto *cancel = qobject_cast<QPushButton *>(grid->itemAtPosition(4, 1)->widget());
    QVERIFY(done && cancel);
    QCOMPARE(done->text(), QStringLiteral("Done"));
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    // Done is the default button, which is what lets Return in a field accept the dialog.
    QVERIFY(done->isDefault());
}

void TestDialogs::limits_done_applies_fields_data()
{
    QTest::addColumn<QStringList>("fields"); // width, minutes, seconds, bonus; "" keeps the field
    QTest::addColumn<QList<int>>("expected");
    // The editor starts at width 29, 3:00 and 100.
    QTest::newRow("unchanged") << QStringList{"", "", "", ""} << QList<int>{29, 3, 0, 100};
    // Widths clamp into 29 to 58: 70 becomes 58 and 10 becomes 29.
    QTest::newRow("width 70 clamps") << QStringList{"70", "", "", ""} << QList<int>{58, 3, 0, 100};
    QTest::newRow("width 10 clamps") << QStringList{"10", "", "", ""} << QList<int>{29, 3, 0, 100};
    // A field that does not parse is skipped alone; the other three still apply.
    QTest::newRow("letters skip, others apply")
        << QStringList{"abc", "4", "30", "600"} << QList<int>{29, 4, 30, 600};
    // Spaces around the number and a leading plus are accepted; a fraction such as 40.0 is
    // skipped, not rounded.
    QTest::newRow("spaces around") << QStringList{" 40 ", "", "", ""} << QList<int>{40, 3, 0, 100};
    QTest::newRow("plus sign") << QStringList{"+40", "", "", ""} << QList<int>{40, 3, 0, 100};
    QTest::newRow("fraction skipped") << QStringList{"40.0", "", "", ""} << QList<int>{29, 3, 0, 100};
    QTest::newRow("emptied field skipped") << QStringList{"<empty>", "<empty>", "", ""}
                                           << QList<int>{29, 3, 0, 100};
    // Seconds clamp into 0 to 59 and the bonus into 100 to 1500, while minutes take any integer,
    // -5 and 500 alike.
    QTest::newRow("seconds 75") << QStringList{"", "", "75", ""} << QList<int>{29, 3, 59, 100};
    QTest::newRow("seconds -3") << QStringList{"", "", "-3", ""} << QList<int>{29, 3, 0, 100};
    QTest::newRow("bonus 50") << QStringList{"", "", "", "50"} << QList<int>{29, 3, 0, 100};
    QTest::newRow("bonus 2000") << QStringList{"", "", "", "2000"} << QList<int>{29, 3, 0, 1500};
    QTest::newRow("minutes -5") << QStringList{"", "-5", "", ""} << QList<int>{29, -5, 0, 100};
    QTest::newRow("minutes 500") << QStringList{"", "500", "", ""} << QList<int>{29, 500, 0, 100};
    // A number past an int but within 64 bits still clamps: width to 58, and -99999999999 for the
    // bonus to 100.
    QTest::newRow("beyond an int clamps")
        << QStringList{"99999999999", "", "", "-99999999999"} << QList<int>{58, 3, 0, 100};
    // A number past 64 bits is skipped like letters, so the width stays 29.
    QTest::newRow("beyond 64 bits skipped")
        << QStringList{"999999999999999999999", "", "", ""} << QList<int>{29, 3, 0, 100};
}

void TestDialogs::limits_done_applies_fields()
{
    QFETCH(QStringList, fields);
    QFETCH(QList<int>, expected);
    // Each row runs twice, from a saved and from an unsaved editor, to show Done can mark the
    // level unsaved but never saved.
    for (bool saved : {true, false}) {
        // The second pass relies on _init_grid to bring back the width 29 that the expectations
        // assume.
        editor->_init_grid();
        editor->set_property("bonusTimerMinutes", 3);
        editor->set_property("bonusTimerSeconds", 0);
        editor->set_property("survivalBonus", 100);
        editor->_set_saved(saved);
        EditWidthDialog dialog(editor.get(), editor.get());
        // "" keeps the text the dialog filled in from the editor, and "<empty>" clears the field.
        for (int i = 0; i < 4; ++i) {
            if (fields[i] == QLatin1String("<empty>"))
                dialog._inputs[i].second->clear();
            else if (!fields[i].isEmpty())
                dialog._inputs[i].second->setText(fields[i]);
        }
        dialog._done_button->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QList<int> got{editor->level_width, editor->bonus_timer_minutes,
                             editor->bonus_timer_seconds, editor->survival_bonus};
        QCOMPARE(got, expected);
        // New limits are an unsaved change; Done that changes nothing is none.
        const bool changed = expected != QList<int>{29, 3, 0, 100};
        // Starting unsaved stays unsaved; starting saved stays saved only when no value changed.
        QCOMPARE(editor->_saved, saved && !changed);
    }
}

void TestDialogs::limits_width_first_reshapes_grid()
{
    editor->set_property("width", 58);
    // A bunny at column 50 is inside width 58, and _width_changed brings the count up to date
    // before narrowing.
    put_cells(*editor, {{50, 3, BUNNY}});
    editor->_width_changed();
    QCOMPARE(editor->_bunny_count, 1);
    EditWidthDialog dialog(editor.get(), editor.get());
    dialog._inputs[0].second->setText("40");
    // Narrowing to 40 keeps columns 0 to 39 as cells, turns 40 onward to BLANK, and drops the
    // bunny at column 50 from the count.
    dialog._on_done();
    QCOMPARE(editor->level_width, 40);
    QCOMPARE(int(editor->grid[39][3]), int(EMPTY));
    QCOMPARE(int(editor->grid[40][3]), int(BLANK));
    QCOMPARE(int(editor->grid[50][3]), int(BLANK));
    QCOMPARE(editor->_bunny_count, 0);
}

void TestDialogs::limits_cancel_changes_nothing()
{
    editor->_set_saved(false);
    EditWidthDialog dialog(editor.get(), editor.get());
    // Every field gets 1000, out of range for all four, so any value applied on Cancel would show.
    for (auto &[key, field] : dialog._inputs)
        field->setText("1000");
    dialog._cancel_button->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(editor->level_width, 29);
    QCOMPARE(editor->bonus_timer_minutes, 3);
    QCOMPARE(editor->bonus_timer_seconds, 0);
    QCOMPARE(editor->survival_bonus, 100);
    QVERIFY(!editor->_saved);
}

void TestDialogs::limits_return_in_field_presses_done()
{
    EditWidthDialog dialog(editor.get(), editor.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The seconds field is the third input; Return in it presses the default Done.
    QLineEdit *seconds = dialog._inputs[2].second;
    seconds->setText("42");
    seconds->setFocus();
    QTest::keyClick(seconds, Qt::Key_Return);
    // The dialog closes through Qt's event handling, so the test waits for it.
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(editor->bonus_timer_seconds, 42);
}

// The menu entry with the real seam: the dialog really runs modally, and a
// timer plays the user. QTRY_ fails the test rather than hang on a miss.
void TestDialogs::limits_real_modal_dialog_end_to_end()
{
    // A plain DialogSeam makes the menu action run the dialog modally, so the single-shot timer
    // below is the only thing that can work it.
    editor->set_dialog_seam(std::make_unique<DialogSeam>());
    editor->show();
    bool seen = false;
    // A zero timer fires inside the modal loop once it starts, so the lambda finds the dialog as
    // the active modal widget.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        auto *dialog = qobject_cast<EditWidthDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        seen = true;
        dialog->_inputs[0].second->setText("45");
        dialog->_inputs[3].second->setText("777");
        dialog->_done_button->click();
    });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close(); // a missed script must not hang the run
    });
    // Ten seconds, after which any modal widget still open is closed so _action_edit_width
    // returns.
    guard.start(10000);
    // This call blocks until the dialog closes.
    editor->_action_edit_width();
    QVERIFY(seen);
    QCOMPARE(editor->level_width, 45);
    QCOMPARE(editor->survival_bonus, 777);
    QVERIFY(!editor->_saved); // so Quit asks before the narrowed columns are lost
    // Once Done is handled no modal widget is left behind.
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
}

// --- Level browser ------------------------------------------------------------------------

void TestDialogs::browser_layout_and_first_preview()
{
    // old.txt is 29 wide of solid bricks, new.txt 40 wide of bricks, and gone.txt is never
    // written.
    write_file(path("old.txt"), level_of('#', 29));
    write_file(path("new.txt"), level_of('*', 40));
    prefs::add_to_recent(path("old.txt"));
    prefs::add_to_recent(path("gone.txt"));
    // The file added last is listed first, and gone.txt, which does not exist, is left out,
    // leaving two rows.
    prefs::add_to_recent(path("new.txt"));

    BrowseRecentDialog dialog(editor.get(), false, editor.get());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Plumwick Recent Levels"));
    QVERIFY(!dialog._cloud_files);
    QCOMPARE(dialog._list_widget->count(), 2);
    QCOMPARE(dialog._list_widget->item(0)->text(), QStringLiteral("new.txt"));
    QCOMPARE(dialog._list_widget->item(1)->text(), QStringLiteral("old.txt"));
    // _full_paths runs parallel to the rows and holds native paths.
    QCOMPARE(dialog._full_paths, (QStringList{native("new.txt"), native("old.txt")}));
    // The first row is selected and previewed as soon as the dialog is built.
    QCOMPARE(dialog._list_widget->currentRow(), 0);
    QCOMPARE(dialog._curr_file, native("new.txt"));
    QVERIFY(dialog._cloud_level_data.isEmpty());

    QVERIFY(dialog._preview->is_preview());
    // The preview is fixed at 58 by 18 cells of 20 pixels.
    QCOMPARE(dialog._preview->size(), QSize(1160, 360));
    QCOMPARE(dialog._preview->minimumSize(), QSize(1160, 360));
    QCOMPARE(dialog._preview->maximumSize(), QSize(1160, 360));
    QCOMPARE(dialog._preview->preview_width(), 40);
    // For new.txt at width 40, column 39 is brick and column 40 is BLANK.
    QCOMPARE(int(dialog._preview->preview_grid()[39][17]), int(BRICK));
    QCOMPARE(int(dialog._preview->preview_grid()[40][0]), int(BLANK));

    auto *splitter = dialog.findChild<QSplitter *>();
    QVERIFY(splitter);
    QCOMPARE(splitter->orientation(), Qt::Horizontal);
    QCOMPARE(splitter->widget(0), dialog._list_widget);
    QCOMPARE(splitter->widget(1), dialog._preview);
    QCOMPARE(dialog._open_button->text(), QStringLiteral("Open"));
    QCOMPARE(dialog._cancel_button->text(), QStringLiteral("Cancel"));
    QVERIFY(dialog._open_button->isDefault());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // After showing, the splitter gives the preview its full 1160 pixels.
    QCOMPARE(splitter->sizes().value(1), 1160);
    QVERIFY(dialog._open_button->x() < dialog._cancel_button->x());

    // Arrow down previews the next row.
    dialog._list_widget->setFocus();
    // Moving the current row loads that file into the preview.
    QTest::keyClick(dialog._list_widget, Qt::Key_Down);
    QCOMPARE(dialog._curr_file, native("old.txt"));
    QCOMPARE(dialog._preview->preview_width(), 29);
    QCOMPARE(int(dialog._preview->preview_grid()[0][0]), int(SOLID_BRICK));

    // Open loads the current file into the editor, closes the dialog and moves that file to the
    // front of the recent list.
    dialog._on_open();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(editor->_current_file, native("old.txt"));
    QCOMPARE(int(editor->grid[0][0]), int(SOLID_BRICK));
    QCOMPARE(prefs::get_recent_files().value(0), native("old.txt"));
}

void TestDialogs::browser_same_names_preview_the_newer()
{
    // Two files with the same name in different folders, b added last.
    write_file(path("a/level.txt"), level_of('#', 29));
    write_file(path("b/level.txt"), level_of('|', 29));
    prefs::add_to_recent(path("a/level.txt"));
    prefs::add_to_recent(path("b/level.txt"));
    BrowseRecentDialog dialog(editor.get(), false, editor.get());
    QCOMPARE(dialog._list_widget->count(), 2);
    // Whichever row is chosen, and after moving between them, the dialog previews b/level.txt, the
    // newer, and Open opens it.
    for (int row : {1, 0, 1}) {
        dialog._list_widget->setCurrentRow(row);
        QCOMPARE(dialog._list_widget->currentItem()->text(), QStringLiteral("level.txt"));
        QCOMPARE(dialog._curr_file, native("b/level.txt"));
        QCOMPARE(int(dialog._preview->preview_grid()[0][0]), int(LADDER));
    }
    dialog._on_open();
    QCOMPARE(editor->_current_file, native("b/level.txt"));
}

void TestDialogs::browser_deleted_file_keeps_previous()
{
    write_file(path("keep.txt"), level_of('#', 30));
    write_file(path("doomed.txt"), level_of('|', 29));
    prefs::add_to_recent(path("doomed.txt"));
    prefs::add_to_recent(path("keep.txt"));
    BrowseRecentDialog dialog(editor.get(), false, editor.get());
    QCOMPARE(dialog._curr_file, native("keep.txt"));
    // Kept to show that a failed read leaves the preview as it was.
    const Grid preview_before = dialog._preview->preview_grid();

    // The file is removed after the list is built, so its row is still there to select.
    QVERIFY(QFile::remove(path("doomed.txt")));
    StdoutCapture out;
    dialog._list_widget->setCurrentRow(1);
    const QString printed = out.text();

    // The failure prints one stdout line: "Could not read", the native path, a colon and a
    // non-empty reason.
    QVERIFY2(printed.startsWith(QStringLiteral("Could not read %1: ").arg(native("doomed.txt"))),
             qPrintable(printed));
    QVERIFY(printed.endsWith(QLatin1Char('\n')));
    QCOMPARE(printed.count(QLatin1Char('\n')), 1);
    QVERIFY(printed.size() > QStringLiteral("Could not read %1: \n").arg(native("doomed.txt")).size());
    // The current file and the preview stay on keep.txt at width 30, so Open still opens it.
    QCOMPARE(dialog._curr_file, native("keep.txt"));
    QVERIFY(dialog._preview->preview_grid() == preview_before);
    QCOMPARE(dialog._preview->preview_width(), 30);

    dialog._on_open();
    QCOMPARE(editor->_current_file, native("keep.txt"));
    QCOMPARE(editor->level_width, 30);
}

void TestDialogs::browser_unreadable_first_file_opens_nothing()
{
    // These bytes make the only recent file fail to read as a level.
    write_file(path("broken.txt"), "  \xff\xfe X\n");
    prefs::add_to_recent(path("broken.txt"));
    StdoutCapture out;
    BrowseRecentDialog dialog(editor.get(), false, editor.get());
    const QString printed = out.text();
    QVERIFY2(printed.startsWith(QStringLiteral("Could not read %1: ").arg(native("broken.txt"))),
             qPrintable(printed));
    // With nothing read there is no current file, so Open accepts but loads nothing and asks the
    // user nothing.
    QVERIFY(dialog._curr_file.isEmpty());
    const Grid grid_before = editor->grid;
    dialog._on_open();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(editor->grid == grid_before);
    QVERIFY(editor->_current_file.isEmpty());
    QCOMPARE(dialogs->asked.size(), 0);
}

void TestDialogs::browser_empty_list()
{
    // The only recent entry does not exist, so the list is empty.
    prefs::add_to_recent(path("never-there.txt"));
    BrowseRecentDialog dialog(editor.get(), false, editor.get());
    QCOMPARE(dialog._list_widget->count(), 0);
    QVERIFY(dialog._curr_file.isEmpty());
    // An empty list draws an empty preview: no tile in any cell.
    const QImage image = dialog._preview->grab().toImage();
    for (int col = 0; col < GRID_WIDTH; ++col)
        for (int row = 0; row < GRID_HEIGHT; ++row)
            QCOMPARE(foreground_pixels(image, col, row), 0);
    const Grid grid_before = editor->grid;
    dialog._on_open();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(editor->grid == grid_before);
    QCOMPARE(dialogs->asked.size(), 0);
}

void TestDialogs::browser_cancel_opens_nothing()
{
    write_file(path("one.txt"), level_of('#', 29));
    prefs::add_to_recent(path("one.txt"));
    BrowseRecentDialog dialog(editor.get(), false, editor.get());
    // Cancel rejects and the editor keeps no file and its empty grid.
    dialog._cancel_button->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(editor->_current_file.isEmpty());
    QCOMPARE(int(editor->grid[0][0]), int(EMPTY));
}

void TestDialogs::preview_reader_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("cells"); // col, row, kind triples to check

    // Width 29: column 28 holds the last code and column 29 is BLANK.
    QTest::newRow("29 wide") << level_of('#', 29) << 29
                             << QList<int>{28, 17, SOLID_BRICK, 29, 0, BLANK};
    QTest::newRow("58 wide") << level_of('#', 58) << 58 << QList<int>{57, 17, SOLID_BRICK};
    // CR LF line ends read the same as LF.
    QTest::newRow("CR LF") << level_of('#', 29).replace("\n", "\r\n") << 29
                           << QList<int>{28, 17, SOLID_BRICK, 0, 17, SOLID_BRICK};
    // With the newlines taken out the rows still read as 29 wide.
    QTest::newRow("rows on one line") << level_of('#', 29).replace("\n", "") << 29
                                      << QList<int>{28, 17, SOLID_BRICK};
    // A width= trailer sets the width shown: at 20, column 19 is drawn and 20 is BLANK.
    QTest::newRow("width line shows fewer columns")
        << level_of('#', 29, "width=20\n") << 20 << QList<int>{19, 5, SOLID_BRICK, 20, 5, BLANK};
    // Spaces around the number and a CR LF end are accepted.
    QTest::newRow("width line with spaces")
        << level_of('#', 29, "width= 25 \r\n") << 25 << QList<int>{24, 5, SOLID_BRICK, 25, 5, BLANK};
    // Only lines that parse count, so width=abc and width=4=0 are ignored and 21 from the first
    // line stands.
    QTest::newRow("last valid width wins")
        << level_of('#', 29, "width=21\nwidth=abc\nwidth=4=0\n") << 21
        << QList<int>{20, 0, SOLID_BRICK, 21, 0, BLANK};
    // A width above the grid is kept as 70, while only the 29 columns of codes hold cells.
    QTest::newRow("width above the grid") << level_of('#', 29, "width=70\n") << 70
                                          << QList<int>{28, 0, SOLID_BRICK};
    // Other key lines after the cells are not read as codes.
    QTest::newRow("trailer is not cells")
        << level_of('#', 29, "bonusTimer=180\nsurvivalBonus=100\n") << 29
        << QList<int>{28, 17, SOLID_BRICK, 0, 0, SOLID_BRICK};
    // "#X" makes the width 1, so the two codes of the next line land in column 0 of rows 1 and 2,
    // and column 1 stays BLANK.
    QTest::newRow("short text") << QByteArray("#X\n##\n") << 1
                                << QList<int>{0, 0, SOLID_BRICK, 0, 1, SOLID_BRICK, 0, 2, SOLID_BRICK,
                                              1, 1, BLANK};
    // Empty text gives width 58 and an all-BLANK grid.
    QTest::newRow("empty text") << QByteArray() << 58 << QList<int>{0, 0, BLANK, 57, 17, BLANK};
}

void TestDialogs::preview_reader()
{
    QFETCH(QByteArray, text);
    QFETCH(int, width);
    QFETCH(QList<int>, cells);
    BrowseRecentDialog dialog(editor.get(), false, editor.get());
    // Leave something behind that the next preview must clear.
    dialog._load_preview(QString::fromUtf8(level_of('|', 58)));
    dialog._load_preview(QString::fromUtf8(text));
    QCOMPARE(dialog._preview->preview_width(), width);
    const Grid &grid = dialog._preview->preview_grid();
    // cells holds col, row, kind triples, checked three at a time.
    for (qsizetype i = 0; i + 2 < cells.size(); i += 3)
        QCOMPARE(int(grid[cells[i]][cells[i + 1]]), cells[i + 2]);
    // No ladder from the earlier 58-wide load may survive the second one.
    for (const GridColumn &col : grid)
        for (CellType c : col)
            QVERIFY(c != LADDER);
    // The editor's own level is untouched by a preview.
    QCOMPARE(editor->level_width, 29);
}

void TestDialogs::preview_image_width_29()
{
    // Without loaded tiles the pixel checks below would prove nothing.
    const QPixmap *brick = level_widget::cell_pixmap(SOLID_BRICK);
    QVERIFY(brick && !brick->isNull());
    BrowseRecentDialog dialog(editor.get(), false, editor.get());
    dialog._load_preview(QString::fromUtf8(level_of('#', 29)));
    const QImage image = dialog._preview->grab().toImage();
    QCOMPARE(image.size(), QSize(1160, 360));
    // Setting PWK_SAVE_IMAGES to a folder saves the image there for inspection.
    if (qEnvironmentVariableIsSet("PWK_SAVE_IMAGES"))
        image.save(QDir(qEnvironmentVariable("PWK_SAVE_IMAGES")).filePath("preview29.png"));
    for (int row = 0; row < GRID_HEIGHT; ++row) {
        for (int col = 0; col < GRID_WIDTH; ++col) {
            const int fg = foreground_pixels(image, col, row);
            // Each cell inside width 29 shows a tile and each cell beyond it shows none.
            if (col < 29)
                QVERIFY2(fg > 0, qPrintable(QStringLiteral("no tile at %1,%2").arg(col).arg(row)));
            else
                QVERIFY2(fg == 0, qPrintable(QStringLiteral("not empty at %1,%2").arg(col).arg(row)));
        }
    }
    // Columns beyond the width: grid lines, no black cover, no red centre lines.
    QCOMPARE(image.pixelColor(40 * 20, 50), QColor(0, 0, 0));
    // x 800 falls on the grid line of column 40, which is black, and 10 pixels on is the cell's
    // inside, left as background.
    QCOMPARE(image.pixelColor(40 * 20 + 10, 50), BACKGROUND);
    // y 179 and 181 sit either side of 180, the grid's vertical middle (18 rows of 20 divided by
    // 2), and both stay background.
    QCOMPARE(image.pixelColor(45 * 20 + 10, 179), BACKGROUND);
    QCOMPARE(image.pixelColor(45 * 20 + 10, 181), BACKGROUND);
    // The preview's own vertical centre for width 29 would be at x = 290.
    QCOMPARE(image.pixelColor(289, 5 * 20 + 10).red() == 200, false);
}

void TestDialogs::preview_image_width_zero_or_below_data()
{
    QTest::addColumn<QByteArray>("width_line");
    // Zero and negative widths both draw no tiles, though the rows hold codes.
    QTest::newRow("zero") << QByteArray("width=0\n");
    QTest::newRow("negative") << QByteArray("width=-5\n");
}

void TestDialogs::preview_image_width_zero_or_below()
{
    QFETCH(QByteArray, width_line);
    BrowseRecentDialog dialog(editor.get(), false, editor.get());
    dialog._load_preview(QString::fromUtf8(level_of('#', 29, width_line)));
    const QImage image = dialog._preview->grab().toImage();
    for (int col = 0; col < GRID_WIDTH; ++col)
        for (int row = 0; row < GRID_HEIGHT; ++row)
            QCOMPARE(foreground_pixels(image, col, row), 0);
    // The grid line at (0, 0) is still drawn black, and the inside of cell (0, 0) is background.
    QCOMPARE(image.pixelColor(0, 0), QColor(0, 0, 0));
    QCOMPARE(image.pixelColor(10, 10), BACKGROUND);
}

// Browse Recent… from the menu with the real seam; Return in the list opens.
void TestDialogs::browser_real_modal_return_opens()
{
    // second.txt is 35 wide and added first, so first.txt is row 0 and one Down selects
    // second.txt.
    write_file(path("first.txt"), level_of('#', 29));
    write_file(path("second.txt"), level_of('*', 35));
    prefs::add_to_recent(path("second.txt"));
    prefs::add_to_recent(path("first.txt"));
    editor->set_dialog_seam(std::make_unique<DialogSeam>());
    editor->show();
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        auto *dialog = qobject_cast<BrowseRecentDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        seen = true;
        dialog->_list_widget->setFocus();
        QTest::keyClick(dialog->_list_widget, Qt::Key_Down);
        // Return in the list opens the selected file as Open does.
        QTest::keyClick(dialog->_list_widget, Qt::Key_Return);
    });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    guard.start(10000);
    editor->_action_browse_recent();
    QVERIFY(seen);
    QCOMPARE(editor->_current_file, native("second.txt"));
    QCOMPARE(editor->level_width, 35);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
}

// With the cloud unreachable the browser lists nothing, previews an empty grid
// and Open only closes; a fetched level opens without a file.
void TestDialogs::browser_cloud_mode_without_server()
{
    // A port is taken and then freed, so the cloud client gets refused connections at once instead
    // of waiting.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 closed_port = probe.serverPort();
    probe.close(); // nothing listens there now: requests fail at once
    editor->cloud_client->set_base_url(QStringLiteral("http://127.0.0.1:%1").arg(closed_port));
    prefs::set_user_id(QStringLiteral("someone"));
    editor->cloud_client->init();
    write_file(path("local.txt"), level_of('#', 29));
    prefs::add_to_recent(path("local.txt"));

    StdoutCapture out; // the client's own diagnostic lines
    // true puts the browser in cloud mode; the local recent file is not listed.
    BrowseRecentDialog dialog(editor.get(), true, editor.get());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Plumwick Recent Levels"));
    QVERIFY(dialog._cloud_files);
    QCOMPARE(dialog._list_widget->count(), 0);
    QVERIFY(dialog._full_paths.isEmpty());
    QVERIFY(dialog._curr_file.isEmpty());

    // A fetch that fails previews an empty grid and leaves nothing to open.
    dialog._load_preview(QString::fromUtf8(level_of('#', 29)));
    // A failed fetch clears the preview left by the load above to BLANK and keeps no level data.
    dialog._preview_cloud(QStringLiteral("lost level"));
    QVERIFY(dialog._cloud_level_data.isEmpty());
    for (const GridColumn &col : dialog._preview->preview_grid())
        for (CellType c : col)
            QCOMPARE(int(c), int(BLANK));
    // Reading the capture discards the client's output so far.
    out.text();

    const Grid grid_before = editor->grid;
    // With nothing fetched, Open accepts and leaves the editor's grid unchanged.
    dialog._on_open();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(editor->grid == grid_before);

    // What a successful fetch keeps, Open hands to the editor as a cloud level.
    editor->_set_current_file(path("local.txt"));
    editor->_set_saved(false);
    dialog._cloud_level_data = QString::fromUtf8(level_of('*', 31));
    dialog._on_open();
    QCOMPARE(editor->level_width, 31);
    QCOMPARE(int(editor->grid[30][17]), int(BRICK));
    QVERIFY(editor->_current_file.isEmpty());
    QVERIFY(editor->_saved);
    QCOMPARE(prefs::get_recent_files(), QStringList{native("local.txt")});
}

PWK_TEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
