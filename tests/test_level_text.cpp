/*
 * Checks the level text writer and both readers against each other. A hand-built fresh grid and
 * the text it must produce serve as the worked example. The writer must reproduce that text byte
 * for byte, and both readers must rebuild the same grid whatever the line ends or stray
 * characters. Table-driven slots then probe the key=value trailer lines, width changes, and row
 * shifts when cells are missing or extra. Others cover megabytes of hostile input. Randomised
 * rounds use fixed seeds, so every run sees the same levels.
 */
#include "level_text.h"
#include "test_support.h"

#include <QRandomGenerator>

namespace {

// A fresh level: width 29, door at (10, 10), bear at (14, 10).
Grid fresh_grid()
{
    // The grid is indexed column first, g[col][row]. Columns below MIN_WIDTH are EMPTY and the
    // rest BLANK, so the writer ends every row where column MIN_WIDTH begins.
    Grid g;
    for (int col = 0; col < GRID_WIDTH; ++col)
        g[col].fill(col < MIN_WIDTH ? EMPTY : BLANK);
    g[10][10] = DOOR;
    g[14][10] = BEAR;
    return g;
}

// The fresh level as the writer must give it, built line by line.
QByteArray worked_example()
{
    // A plain row is 29 spaces for the EMPTY columns and the X at the first BLANK column. With its
    // LF that makes 31 characters, the length cut out in fewer_rows_take_the_trailer_as_cells.
    const QByteArray plain = QByteArray(29, ' ') + "X\n";
    QByteArray text;
    for (int row = 0; row < 10; ++row)
        text += plain;
    // 10 spaces, D at column 10, 3 spaces, P at column 14, then 14 spaces: 10 + 1 + 3 + 1 + 14 =
    // 29, so the X again sits at column 29.
    text += QByteArray(10, ' ') + "D" + QByteArray(3, ' ') + "P" + QByteArray(14, ' ') + "X\n";
    for (int row = 11; row < 18; ++row)
        text += plain;
    // The timer goes out in seconds: 3 minutes and 0 seconds give 180. The 18 row lines and these
    // 2 lines make the 20 line ends checked by the writer test.
    text += "bonusTimer=180\nsurvivalBonus=100\n";
    return text;
}

// The codes of one row of a grid, for readable failure messages.
QString row_codes(const Grid &g, int row)
{
    // Every column up to GRID_WIDTH is listed, so BLANK cells past the width show up in failure
    // messages too.
    QString s;
    for (int col = 0; col < GRID_WIDTH; ++col)
        s += QLatin1Char(cell_char(g[col][row]));
    return s;
}

void compare_grids(const Grid &actual, const Grid &expected)
{
    // Comparing row strings first gives a readable diff of the first differing row before the
    // whole-grid check.
    for (int row = 0; row < GRID_HEIGHT; ++row)
        QCOMPARE(row_codes(actual, row), row_codes(expected, row));
    // Codes are shared by EMPTY/ERASER and BLANK/INVALID; compare kinds too.
    QVERIFY(actual == expected);
}

// Kinds that a grid kept by the editor's rules may hold inside the width.
QList<CellType> storable_kinds()
{
    // BLANK is left out because a BLANK inside the width ends a written row early and shifts later
    // cells (see blank_in_a_row_shortens_the_running_width), so such a grid could not round-trip.
    QList<CellType> kinds;
    for (int c = 0; c < CELL_TYPE_COUNT; ++c)
        if (c != ERASER && c != INVALID && c != BLANK)
            kinds << CellType(c);
    return kinds;
}

// Reads the fresh level back: the grid beyond column 28 stays BLANK as read.
void verify_fresh_level(const LevelData &level)
{
    // Width 29 and the 3:00 timer with bonus 100 are what the trailer lines of the worked example
    // encode.
    compare_grids(level.grid, fresh_grid());
    QCOMPARE(level.width, 29);
    QCOMPARE(level.bonus_timer_minutes, 3);
    QCOMPARE(level.bonus_timer_seconds, 0);
    QCOMPARE(level.survival_bonus, 100);
}

} // namespace

class TestLevelText : public QObject {
    Q_OBJECT
private slots:
    void writer_gives_the_worked_example_byte_for_byte();
    void worked_example_reads_back_data();
    void worked_example_reads_back();
    void full_width_level_has_no_terminator();
    void round_trip_of_generated_levels();
    void trailer_lines_data();
    void trailer_lines();
    void line_boundaries_split_trailer_lines_data();
    void line_boundaries_split_trailer_lines();
    void fewer_rows_take_the_trailer_as_cells();
    void blank_at_column_zero_shifts_rows_up();
    void blank_in_a_row_shortens_the_running_width();
    void empty_text_and_its_written_form();
    void width_line_among_rows_is_read_as_cells();
    void preview_reader_data();
    void preview_reader();
    void preview_reads_the_worked_example_like_the_editor();
    void readers_survive_hostile_input_data();
    void readers_survive_hostile_input();
    void million_empty_lines_between_rows_change_nothing();
};

void TestLevelText::writer_gives_the_worked_example_byte_for_byte()
{
    // 3 minutes and 0 seconds must come out as bonusTimer=180 in the trailer.
    const QString text = write_level_text(fresh_grid(), 3, 0, 100);
    QCOMPARE(text.toUtf8(), worked_example());
    QCOMPARE(text.count(u'\n'), 20);
}

void TestLevelText::worked_example_reads_back_data()
{
    QTest::addColumn<QString>("text");
    const QString lf = QString::fromUtf8(worked_example());
    QTest::newRow("LF") << lf;
    // Every data row must read back to the same level, so row ends cannot depend on the kind of
    // line end.
    QTest::newRow("CR LF") << QString(lf).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QTest::newRow("CR only") << QString(lf).replace(u'\n', u'\r');
    // chopped(1) drops only the final LF after survivalBonus=100, so the last trailer line has no
    // line end.
    QTest::newRow("no final line end") << lf.chopped(1);
    // Splitting gives 21 parts, the last empty after the final LF. Joining the first 18 with
    // nothing puts all rows on one line, and parts 18 onward keep the trailer lines.
    QStringList lines = lf.split(u'\n');
    QTest::newRow("all rows on one line")
        << lines.mid(0, 18).join(QString()) + u'\n' + lines.mid(18).join(u'\n');
    // A leading U+FEFF must not be taken as a cell, or row 0 would shift by one.
    QTest::newRow("byte order mark first") << QChar(0xFEFF) + lf;
    // Characters after a row's X on the same line must be ignored, even a tab and a non-ASCII
    // letter.
    QTest::newRow("tabs and accents among the rows")
        << QString(lf).replace(QStringLiteral("X\n"), QStringLiteral("X\t\u00e9\n"));
}

void TestLevelText::worked_example_reads_back()
{
    QFETCH(QString, text);
    verify_fresh_level(read_level_text(text));
}

void TestLevelText::full_width_level_has_no_terminator()
{
    // With every cell a tile, no column is BLANK, so each row is 58 codes and no X is written.
    Grid g = filled_grid(BRICK);
    const QString text = write_level_text(g, 0, 0, 100);
    const QStringList lines = text.split(u'\n');
    QCOMPARE(lines.size(), 21); // 20 lines and the empty rest after the final LF
    for (int row = 0; row < GRID_HEIGHT; ++row)
        QCOMPARE(lines[row], QString(58, u'*'));
    const LevelData back = read_level_text(text);
    // With no X in any row, the width read back is the full grid width of 58.
    QCOMPARE(back.width, 58);
    compare_grids(back.grid, g);
}

void TestLevelText::round_trip_of_generated_levels()
{
    // A fixed seed keeps the generated levels the same on every run.
    QRandomGenerator rng(20261214);
    const QList<CellType> kinds = storable_kinds();
    // Every width from MIN_WIDTH up to the full GRID_WIDTH is tried. At GRID_WIDTH no column is
    // BLANK and no X is written.
    for (int width = MIN_WIDTH; width <= GRID_WIDTH; ++width) {
        for (int round = 0; round < 20; ++round) {
            Grid g;
            // Some levels are mostly empty, some mostly tiles.
            const int empty_share = int(rng.bounded(100));
            for (int col = 0; col < GRID_WIDTH; ++col) {
                for (int row = 0; row < GRID_HEIGHT; ++row) {
                    // Columns from width onward are BLANK, so the writer's X falls exactly at
                    // width and the reader must return that width.
                    if (col >= width)
                        g[col][row] = BLANK;
                    else if (int(rng.bounded(100)) < empty_share)
                        g[col][row] = EMPTY;
                    else
                        g[col][row] = kinds[rng.bounded(qsizetype(kinds.size()))];
                }
            }
            // bounded(-100, 1000) gives -100 to 999, so negative timers must survive the trip as
            // well.
            const int minutes = int(rng.bounded(-100, 1000));
            const int seconds = int(rng.bounded(60));
            const int bonus = int(rng.bounded(100, 1501));
            // Only EMPTY and storable kinds lie inside the width, so the text must hold enough to
            // rebuild the grid exactly.
            const QString text = write_level_text(g, minutes, seconds, bonus);
            const LevelData back = read_level_text(text);
            QCOMPARE(back.width, width);
            compare_grids(back.grid, g);
            QCOMPARE(back.bonus_timer_minutes, minutes);
            QCOMPARE(back.bonus_timer_seconds, seconds);
            QCOMPARE(back.survival_bonus, bonus);
            // Written again, the text is the same.
            QCOMPARE(write_level_text(back.grid, back.bonus_timer_minutes,
                                      back.bonus_timer_seconds, back.survival_bonus),
                     text);
        }
    }
}

void TestLevelText::trailer_lines_data()
{
    QTest::addColumn<QString>("trailer");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("bonus");
    QTest::addColumn<int>("width");

    // Without trailer lines the reader falls back to 3 minutes, 0 seconds, bonus 100, and the
    // width of 29 taken from the rows.
    QTest::newRow("none: defaults") << "" << 3 << 0 << 100 << 29;
    // -30 seconds splits with flooring: -1 minute and 30 seconds, since -1 * 60 + 30 = -30.
    QTest::newRow("negative timer floors") << "bonusTimer=-30\n" << -1 << 30 << 100 << 29;
    QTest::newRow("59 seconds") << "bonusTimer=59\n" << 0 << 59 << 100 << 29;
    QTest::newRow("an hour") << "bonusTimer=3600\n" << 60 << 0 << 100 << 29;
    // The key is taken as everything before the first =, so "bonusTimer " with its space matches
    // no known key.
    QTest::newRow("space before = makes another key") << "bonusTimer =90\n" << 3 << 0 << 100 << 29;
    QTest::newRow("space after = is allowed") << "bonusTimer= 90\n" << 1 << 30 << 100 << 29;
    // Surrounding white space is trimmed from the value, and a leading + is accepted as part of
    // the integer.
    QTest::newRow("white space around the value") << "bonusTimer=\t+90 \n" << 1 << 30 << 100 << 29;
    QTest::newRow("letters are no value") << "bonusTimer=abc\n" << 3 << 0 << 100 << 29;
    QTest::newRow("digits and letters are no value") << "bonusTimer=90s\n" << 3 << 0 << 100 << 29;
    QTest::newRow("keys match case") << "BonusTimer=90\nsurvivalbonus=5\n" << 3 << 0 << 100 << 29;
    QTest::newRow("unknown key is ignored") << "lives=3\n" << 3 << 0 << 100 << 29;
    QTest::newRow("line without =") << "bonusTimer 90\n" << 3 << 0 << 100 << 29;
    QTest::newRow("survival bonus not clamped") << "survivalBonus=5\n" << 3 << 0 << 5 << 29;
    // 61 seconds is 1 minute and 1 second, and it replaces the 60 read on the earlier line.
    QTest::newRow("later line wins") << "bonusTimer=60\nbonusTimer=61\n" << 1 << 1 << 100 << 29;
    QTest::newRow("invalid later line keeps earlier")
        << "survivalBonus=700\nsurvivalBonus=x\n" << 3 << 0 << 700 << 29;
    // The width line changes only the reported width, not the grid, which is still compared with
    // fresh_grid below.
    QTest::newRow("width widens") << "width=40\n" << 3 << 0 << 100 << 40;
    QTest::newRow("width narrows") << "width=20\n" << 3 << 0 << 100 << 20;
    QTest::newRow("width beyond the grid") << "width=70\n" << 3 << 0 << 100 << 70;
    QTest::newRow("width negative") << "width=-3\n" << 3 << 0 << 100 << -3;
    // The value is everything after the first =, and "4=0" is no integer, so the width from the
    // rows stays.
    QTest::newRow("value after the first = only") << "width=4=0\n" << 3 << 0 << 100 << 29;
    QTest::newRow("value beyond int is skipped")
        << "survivalBonus=99999999999\nwidth=-99999999999\n" << 3 << 0 << 100 << 29;
    // 9223372036854775807 fits 64 bits, but divided by 60 it gives more minutes than an int holds,
    // so the line is skipped.
    QTest::newRow("timer beyond int minutes is skipped")
        << "bonusTimer=9223372036854775807\n" << 3 << 0 << 100 << 29;
    // 128849018820 is exactly 2147483647 * 60, the largest seconds count whose minutes still fit
    // an int.
    QTest::newRow("huge timer that fits")
        << "bonusTimer=128849018820\n" << 2147483647 << 0 << 100 << 29;
    QTest::newRow("value beyond 64 bits is skipped")
        << "bonusTimer=99999999999999999999999\n" << 3 << 0 << 100 << 29;
    QTest::newRow("empty value") << "bonusTimer=\n" << 3 << 0 << 100 << 29;
}

void TestLevelText::trailer_lines()
{
    QFETCH(QString, trailer);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(int, bonus);
    QFETCH(int, width);
    QString rows = QString::fromUtf8(worked_example());
    // Cutting at "bonusTimer" leaves only the 18 row lines, so each case supplies the whole
    // trailer.
    rows.truncate(rows.indexOf(QStringLiteral("bonusTimer")));
    const LevelData level = read_level_text(rows + trailer);
    QCOMPARE(level.bonus_timer_minutes, minutes);
    QCOMPARE(level.bonus_timer_seconds, seconds);
    QCOMPARE(level.survival_bonus, bonus);
    QCOMPARE(level.width, width);
    // Only the width changes the grid, and only through the editor's width rule.
    compare_grids(level.grid, fresh_grid());
    // The guard keeps minutes * 60 + seconds inside int. For 2147483647 minutes that product would
    // overflow.
    if (minutes >= -1000 && minutes <= 1000) {
        // The writer gives back the seconds it read.
        const QString again = write_level_text(level.grid, minutes, seconds, bonus);
        // Minutes and seconds read from the trailer must be written back as the same total of
        // seconds.
        QVERIFY(again.contains(QStringLiteral("bonusTimer=%1\n").arg(minutes * 60 + seconds)));
    }
}

void TestLevelText::line_boundaries_split_trailer_lines_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("splits");
    // Each separator marked true must end a trailer line, so both key=value pairs are read.
    QTest::newRow("LF") << "\n" << true;
    QTest::newRow("CR") << "\r" << true;
    QTest::newRow("CR LF") << "\r\n" << true;
    QTest::newRow("VT") << "\x0b" << true;
    QTest::newRow("FF") << "\x0c" << true;
    QTest::newRow("U+001C") << "\x1c" << true;
    QTest::newRow("U+001D") << "\x1d" << true;
    QTest::newRow("U+001E") << "\x1e" << true;
    QTest::newRow("U+0085") << QString(QChar(0x85)) << true;
    QTest::newRow("U+2028") << QString(QChar(0x2028)) << true;
    QTest::newRow("U+2029") << QString(QChar(0x2029)) << true;
    // Tab, U+001F and NUL are taken as ordinary characters, so the pairs stay on one line.
    QTest::newRow("tab does not split") << "\t" << false;
    QTest::newRow("U+001F does not split") << "\x1f" << false;
    QTest::newRow("NUL does not split") << QString(QChar(0)) << false;
}

void TestLevelText::line_boundaries_split_trailer_lines()
{
    QFETCH(QString, separator);
    QFETCH(bool, splits);
    QString rows = QString::fromUtf8(worked_example());
    rows.truncate(rows.indexOf(QStringLiteral("bonusTimer")));
    // The last row line ends in the separator too: the rest of a row line is dropped.
    rows.chop(1);
    // The last pair gets no separator after it, so a final line without a line end is read as
    // well.
    const QString text = rows + separator + QStringLiteral("bonusTimer=90") + separator + QStringLiteral("survivalBonus=7");
    const LevelData level = read_level_text(text);
    if (splits) {
        // 90 seconds read as 1 minute and 30 seconds.
        QCOMPARE(level.bonus_timer_minutes, 1);
        QCOMPARE(level.bonus_timer_seconds, 30);
        QCOMPARE(level.survival_bonus, 7);
    } else {
        // One line: its value "90<sep>survivalBonus=7" is no integer.
        QCOMPARE(level.bonus_timer_minutes, 3);
        QCOMPARE(level.bonus_timer_seconds, 0);
        QCOMPARE(level.survival_bonus, 100);
    }
    compare_grids(level.grid, fresh_grid());
}

void TestLevelText::fewer_rows_take_the_trailer_as_cells()
{
    // With only 17 row lines, the reader is still filling rows when it meets the trailer text.
    QString text = QString::fromUtf8(worked_example());
    // Drop row 17: the trailer lines then fill row 17 instead.
    const qsizetype at = text.indexOf(QStringLiteral("bonusTimer"));
    // 31 characters before the trailer are exactly the last plain row line, 30 characters and its
    // LF.
    text.remove(at - 31, 31);
    const LevelData level = read_level_text(text);
    QCOMPARE(level.width, 29);
    // The trailer text was used up as cells, so none of its values apply and the defaults remain.
    QCOMPARE(level.bonus_timer_minutes, 3);
    QCOMPARE(level.bonus_timer_seconds, 0);
    QCOMPARE(level.survival_bonus, 100);
    // "=", "0" and "8" are no codes.
    const QString expected = QStringLiteral("bonusTimer1survivalBonus1");
    QCOMPARE(expected.size(), 25);
    for (int col = 0; col < 25; ++col)
        QCOMPARE(level.grid[col][17], char_to_cell(expected[col]));
    // The text ends after those 25 cells, so the rest of row 17 stays BLANK.
    for (int col = 25; col < GRID_WIDTH; ++col)
        QCOMPARE(level.grid[col][17], BLANK);
    for (int row = 0; row < 17; ++row)
        QCOMPARE(row_codes(level.grid, row), row_codes(fresh_grid(), row));
}

void TestLevelText::blank_at_column_zero_shifts_rows_up()
{
    Grid g = fresh_grid();
    g[0][3] = BLANK; // written as the single "X", which the reader skips
    const QString text = write_level_text(g, 3, 0, 100);
    // The writer gives row 3 as a lone X on its own line.
    QVERIFY(text.contains(QStringLiteral("\nX\n")));
    const LevelData level = read_level_text(text);
    // Rows 4.. move up by one; row 10's door and bear arrive in row 9.
    QCOMPARE(level.grid[10][9], DOOR);
    QCOMPARE(level.grid[14][9], BEAR);
    // Row 10 now holds what was row 11, a plain row of EMPTY cells.
    QCOMPARE(level.grid[10][10], EMPTY);
    // The last row comes from the trailer lines, which are no longer read as such.
    QCOMPARE(level.grid[0][17], GOLD_BONUS); // "b" of bonusTimer
    // The survival bonus line is never read as a trailer line, so the default bonus of 100 is
    // kept.
    QCOMPARE(level.survival_bonus, 100);
}

void TestLevelText::blank_in_a_row_shortens_the_running_width()
{
    Grid g = fresh_grid();
    g[5][0] = BLANK; // row 0 written as 5 spaces and "X"
    const LevelData level = read_level_text(write_level_text(g, 3, 0, 100));
    // Row 0 sets the running width 5; text row 1 then fills rows 1..5 with 5 cells
    // each and row 6 with 4, whose "X" sets the width 4; text row 2 fills rows
    // 7..13 and one cell of row 14 (width 1); text row 3 fills rows 15..17.
    QCOMPARE(level.width, 1);
    // Each pair checks the last filled cell and the first BLANK after it: width 5 in row 5, 4 in
    // row 6, 4 in row 13, 1 in row 14, and 1 in row 17.
    QCOMPARE(level.grid[4][5], EMPTY);
    QCOMPARE(level.grid[5][5], BLANK);
    QCOMPARE(level.grid[3][6], EMPTY);
    QCOMPARE(level.grid[4][6], BLANK);
    QCOMPARE(level.grid[3][13], EMPTY);
    QCOMPARE(level.grid[1][14], BLANK);
    QCOMPARE(level.grid[0][17], EMPTY);
    QCOMPARE(level.grid[1][17], BLANK);
}

void TestLevelText::empty_text_and_its_written_form()
{
    // An empty text gives no rows and no trailer: every cell BLANK, width 58, default timer and
    // bonus.
    const LevelData empty = read_level_text(QString());
    QCOMPARE(empty.width, 58);
    compare_grids(empty.grid, filled_grid(BLANK));
    QCOMPARE(empty.bonus_timer_minutes, 3);
    QCOMPARE(empty.survival_bonus, 100);

    // As the editor keeps it after its width rule: columns 29..57 EMPTY.
    Grid kept = filled_grid(BLANK);
    for (int col = MIN_WIDTH; col < GRID_WIDTH; ++col)
        kept[col].fill(EMPTY);
    // Each row starts with a BLANK at column 0, so each is written as a lone X line.
    const QString text = write_level_text(kept, 3, 0, 100);
    QCOMPARE(text, QString(QStringLiteral("X\n").repeated(18)
                           + QStringLiteral("bonusTimer=180\nsurvivalBonus=100\n")));
    // The lone X lines are skipped, so the trailer lines fill row 0, and no X sets a width, which
    // stays 58.
    const LevelData back = read_level_text(text);
    QCOMPARE(back.width, 58);
    QCOMPARE(back.bonus_timer_minutes, 3);
    QCOMPARE(back.survival_bonus, 100);
    const QString cells = QStringLiteral("bonusTimer1survivalBonus1");
    for (int col = 0; col < cells.size(); ++col)
        QCOMPARE(back.grid[col][0], char_to_cell(cells[col]));
    // The cells from the two trailer lines end at column 24, so column 25 of row 0 stays BLANK.
    QCOMPARE(back.grid[25][0], BLANK);
}

void TestLevelText::width_line_among_rows_is_read_as_cells()
{
    // A width line placed before the rows is not a trailer line to this reader.
    const QString text = QStringLiteral("width=40\n") + QString::fromUtf8(worked_example());
    const LevelData level = read_level_text(text);
    // "w", "i", "d", "t", "h" are codes: five cells before row 0 shift everything.
    QCOMPARE(level.grid[0][0], PORTAL_YELLOW);
    QCOMPARE(level.grid[4][0], HEART);
    // The "4" is a code as well (GOLD_BUNNY); "=" and "0" are not.
    QCOMPARE(level.grid[5][0], GOLD_BUNNY);
    QCOMPARE(level.grid[6][0], EMPTY);
    // Row 0 takes 35 cells and its "X" sets the running width 35; the next
    // row's "X" after 29 codes brings the width back to 29.
    QCOMPARE(level.grid[34][0], EMPTY);
    QCOMPARE(level.grid[35][0], BLANK);
    QCOMPARE(level.grid[29][1], BLANK);
    QCOMPARE(level.width, 29);
}

void TestLevelText::preview_reader_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    const QString example = QString::fromUtf8(worked_example());
    // The preview takes its width from the rows' X unless a well-formed width= line says
    // otherwise.
    QTest::newRow("rows give the width") << example << 29;
    QTest::newRow("width= after the rows") << example + QStringLiteral("width=40\n") << 40;
    QTest::newRow("width= with spaces and CR LF") << example + QStringLiteral("width= 40 \r\n") << 40;
    QTest::newRow("width= last valid wins") << example + QStringLiteral("width=40\nwidth=41\nwidth=x\n") << 41;
    QTest::newRow("width= with a second = is skipped") << example + QStringLiteral("width=4=0\n") << 29;
    // The line must begin with "width=". A leading space turns it into another line, and the rows'
    // 29 stays.
    QTest::newRow("width= must start the line") << example + QStringLiteral(" width=40\n") << 29;
    QTest::newRow("width= negative") << example + QStringLiteral("width=-5") << -5;
    // Unlike read_level_text, the preview takes a width= line even when it comes before the rows.
    QTest::newRow("width= before the rows") << QStringLiteral("width=20\n") + example << 20;
    // With no text at all the preview reports the full grid width of 58.
    QTest::newRow("empty text") << QString() << 58;
}

void TestLevelText::preview_reader()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    const PreviewData preview = read_preview_text(text);
    QCOMPARE(preview.width, width);
}

void TestLevelText::preview_reads_the_worked_example_like_the_editor()
{
    const QString lf = QString::fromUtf8(worked_example());
    // LF, CR LF, CR and U+2028 must all yield the same preview grid and width.
    for (const QString &text : {lf, QString(lf).replace(QStringLiteral("\n"), QStringLiteral("\r\n")),
                                QString(lf).replace(u'\n', u'\r'),
                                QString(lf).replace(u'\n', QChar(0x2028))}) {
        const PreviewData preview = read_preview_text(text);
        compare_grids(preview.grid, fresh_grid());
        QCOMPARE(preview.width, 29);
    }
    // The preview has no trailer phase: it stops at row 18 even inside a line.
    const PreviewData one_line = read_preview_text(QString(lf).remove(u'\n'));
    compare_grids(one_line.grid, fresh_grid());
}

void TestLevelText::readers_survive_hostile_input_data()
{
    QTest::addColumn<QString>("text");
    // A fixed seed gives the same garbage on every run.
    QRandomGenerator rng(7);
    // 1 MiB of random bytes, mostly invalid UTF-8, decoded with replacement characters.
    QByteArray garbage(1 << 20, Qt::Uninitialized);
    for (char &b : garbage)
        b = char(rng.bounded(256));
    QTest::newRow("binary garbage as UTF-8") << QString::fromUtf8(garbage);
    QString units(1 << 20, Qt::Uninitialized);
    for (QChar &c : units)
        c = QChar(char16_t(rng.bounded(65536)));
    QTest::newRow("random UTF-16 with lone surrogates") << units;
    QTest::newRow("empty") << QString();
    QTest::newRow("only a byte order mark") << QString(QChar(0xFEFF));
    // The several-megabyte cases check that neither reader slows down badly on long lines, many
    // lines or repeated keys.
    QTest::newRow("only line ends") << QString(2'000'000, u'\r');
    QTest::newRow("several MB on one line") << QString(6'000'000, u'G');
    QTest::newRow("several MB of trailer lines")
        << QString::fromUtf8(worked_example()) + QStringLiteral("bonusTimer=1\n").repeated(400'000);
    QTest::newRow("several MB of X") << QString(5'000'000, u'X');
    QTest::newRow("several MB of width lines") << QStringLiteral("width=7\r\n").repeated(500'000);
}

void TestLevelText::readers_survive_hostile_input()
{
    QFETCH(QString, text);
    const LevelData level = read_level_text(text);
    const PreviewData preview = read_preview_text(text);
    // Whatever the input, both grids may hold only valid kinds, never ERASER or INVALID.
    for (const Grid *g : {&level.grid, &preview.grid})
        for (const GridColumn &col : *g)
            for (CellType c : col)
                QVERIFY(c != INVALID && c != ERASER && c >= 0 && c < CELL_TYPE_COUNT);
    // However the timer was read, seconds must stay within 0 to 59.
    QVERIFY(level.bonus_timer_seconds >= 0 && level.bonus_timer_seconds < 60);
    // Whatever was read writes out as 20 lines.
    QCOMPARE(write_level_text(level.grid, level.bonus_timer_minutes, level.bonus_timer_seconds,
                              level.survival_bonus)
                 .count(u'\n'),
             20);
}

void TestLevelText::million_empty_lines_between_rows_change_nothing()
{
    // Line ends do not end rows, so empty lines among the rows are no content;
    // reading must stay linear in the number of lines.
    const QString many = QString(1'000'000, u'\n');
    // Parts 0 to 17 are the row lines, 18 and 19 the trailer lines, and 20 the empty rest.
    const QStringList lines = QString::fromUtf8(worked_example()).split(u'\n');
    // A million empty lines go between rows 8 and 9, another million between the two trailer
    // lines, and a third million at the end.
    const QString text = lines.mid(0, 9).join(u'\n') + many + lines.mid(9, 9).join(u'\n')
                         + u'\n' + lines[18] + many + lines[19] + many;
    verify_fresh_level(read_level_text(text));
    const PreviewData preview = read_preview_text(text);
    compare_grids(preview.grid, fresh_grid());
    QCOMPARE(preview.width, 29);
    // The same with CR LF line ends.
    verify_fresh_level(read_level_text(QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n"))));
}

PWK_TEST_MAIN(TestLevelText)
#include "test_level_text.moc"
