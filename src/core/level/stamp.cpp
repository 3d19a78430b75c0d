/*
 * Handles stamps, rectangles of cells taken from the level: capture_stamp copies them row by row,
 * mirrored flips both their positions and their facing kinds, stamp_text writes them as rows
 * closed by X, and read_stamp_text turns clipboard text back into a stamp or an error message. The
 * facing kinds come from one pair table, from which a lookup table per axis is built at compile
 * time. Stamp cells are stored row after row, width cells to a row.
 */
#include "stamp.h"

#include <algorithm>
#include <climits>

namespace {

// The one table of facing kinds.
constexpr std::array<MirrorPair, 14> PAIRS = {{
    {MOVING_BRICK_LEFT, MOVING_BRICK_RIGHT, Mirror::LeftRight},
    {MINE_LEFT, MINE_RIGHT, Mirror::LeftRight},
    {SPIKES_LEFT, SPIKES_RIGHT, Mirror::LeftRight},
    {LASER_LEFT, LASER_RIGHT, Mirror::LeftRight},
    {MULTIPLIER4X_LEFT, MULTIPLIER4X_RIGHT, Mirror::LeftRight},
    {MOVE_CANDY_LEFT, MOVE_CANDY_RIGHT, Mirror::LeftRight},
    {GATE_LEFT, GATE_RIGHT, Mirror::LeftRight},
    {FLIPPER_GATE_LEFT, FLIPPER_GATE_RIGHT, Mirror::LeftRight},
    {MOVING_BRICK_UP, MOVING_BRICK_DOWN, Mirror::TopBottom},
    {MINE_UP, MINE_DOWN, Mirror::TopBottom},
    {SPIKES_ABOVE, SPIKES_BELOW, Mirror::TopBottom},
    {LASER_UP, LASER_DOWN, Mirror::TopBottom},
    {MULTIPLIER4X_UP, MULTIPLIER4X_DOWN, Mirror::TopBottom},
    {MOVE_CANDY_UP, MOVE_CANDY_DOWN, Mirror::TopBottom},
}};

using MirrorTable = std::array<CellType, CELL_TYPE_COUNT>;

constexpr MirrorTable make_mirror_table(Mirror axis)
{
    // Every kind starts as its own mirror; only the pairs of the chosen axis are then swapped both
    // ways, so mirroring twice gives the kind back.
    MirrorTable table{};
    for (int kind = 0; kind < CELL_TYPE_COUNT; ++kind)
        table[std::size_t(kind)] = CellType(kind);
    for (const MirrorPair &pair : PAIRS) {
        if (pair.axis != axis)
            continue;
        table[pair.a] = pair.b;
        table[pair.b] = pair.a;
    }
    return table;
}

// How a character of the clipboard is named when it cannot be pasted.
QString character_name(char32_t c)
{
    if (c == U'\t')
        return QStringLiteral("a tab");
    // Printable ASCII other than the space is quoted; anything else, the space included, is named
    // by code point, such as U+0020 for a space.
    if (c > 0x20 && c < 0x7f)
        return QStringLiteral("\"%1\"").arg(QChar(char16_t(c)));
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

QString cannot(const QString &why)
{
    return QStringLiteral("Cannot paste: ") + why;
}

// Calls `take(line)` for each of the text's lines at LF, CR LF and CR.
template <typename Take>
void for_each_line(QStringView text, Take take)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != u'\r')
            continue;
        take(text.mid(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Unlike the level reader's splitter, a final line end yields one more empty line and empty
    // text yields one empty line; read_stamp_text drops them.
    take(text.mid(start));
}

// The text's lines at LF, CR LF and CR.
std::vector<QStringView> lines_of(QStringView text)
{
    std::vector<QStringView> lines;
    for_each_line(text, [&](QStringView line) { lines.push_back(line); });
    return lines;
}

// 18 rows of 58 codes, each with its "X" and a CR LF, are 1,098 characters.
// Far more is no stamp, however it is laid out: it is never split whole.
constexpr qsizetype MOST_STAMP_TEXT = 4096;

// The part of the text from its first line that is not empty to its last,
// found without keeping its lines.
struct Rows {
    QStringView text;
    qsizetype count = 0;   // lines from the first that is not empty to the last
    int lines_before = 0;  // empty lines before them
};

Rows rows_within(QStringView text)
{
    Rows rows;
    qsizetype line = 0, first = -1, last = -1;
    const QChar *first_start = nullptr;
    const QChar *last_end = nullptr;
    // Only the first line's start and the last line's end are kept, so a huge text costs no memory
    // per line.
    for_each_line(text, [&](QStringView view) {
        if (!view.isEmpty()) {
            if (first < 0) {
                first = line;
                first_start = view.data();
            }
            last = line;
            last_end = view.data() + view.size();
        }
        ++line;
    });
    if (first < 0)
        return rows;
    // Empty lines between the first and the last stay inside the view and count as rows.
    rows.text = QStringView(first_start, last_end);
    rows.count = last - first + 1;
    // Capped so that a vast run of leading empty lines still fits the int line numbers.
    rows.lines_before = int(std::min<qsizetype>(first, INT_MAX));
    return rows;
}

} // namespace

const std::array<MirrorPair, 14> MIRROR_PAIRS = PAIRS;

QRect captured_rect(const LevelModel &level, CellPos a, CellPos b)
{
    // QRect::normalized() would drop a column and a row of corners given the other way round.
    const QRect covered(QPoint(std::min(a.col, b.col), std::min(a.row, b.row)),
                        QPoint(std::max(a.col, b.col), std::max(a.row, b.row)));
    // A drag partly outside the level keeps only the part inside; wholly outside, the rect is
    // empty.
    return covered.intersected(level.cells());
}

Stamp capture_stamp(const LevelModel &level, const QRect &cells)
{
    // Intersected again, so only cells inside the level are read; an empty overlap gives a default
    // Stamp.
    const QRect taken = cells.intersected(level.cells());
    Stamp stamp;
    if (taken.isEmpty())
        return stamp;
    stamp.width = taken.width();
    stamp.height = taken.height();
    stamp.cells.reserve(std::size_t(stamp.width * stamp.height));
    for (int row = taken.top(); row <= taken.bottom(); ++row)
        for (int col = taken.left(); col <= taken.right(); ++col)
            stamp.cells.push_back(level.at({col, row}));
    return stamp;
}

CellType mirrored(CellType kind, Mirror axis)
{
    static constexpr MirrorTable left_right = make_mirror_table(Mirror::LeftRight);
    static constexpr MirrorTable top_bottom = make_mirror_table(Mirror::TopBottom);
    // Kinds outside the table come back unchanged rather than indexing past it.
    if (kind < 0 || kind >= CELL_TYPE_COUNT)
        return kind;
    return (axis == Mirror::LeftRight ? left_right : top_bottom)[kind];
}

Stamp mirrored(const Stamp &stamp, Mirror axis)
{
    Stamp flipped = stamp;
    // Each target cell reads the source cell opposite it (with width 4 and LeftRight, column 0
    // takes column 3), and its kind is mirrored too, so a left-facing piece faces right.
    const bool across = axis == Mirror::LeftRight;
    for (int row = 0; row < stamp.height; ++row)
        for (int col = 0; col < stamp.width; ++col)
            flipped.cells[std::size_t(row * stamp.width + col)] =
                mirrored(stamp.at(across ? stamp.width - 1 - col : col,
                                  across ? row : stamp.height - 1 - row),
                         axis);
    return flipped;
}

QString stamp_text(const Stamp &stamp)
{
    QString text;
    text.reserve((stamp.width + 2) * stamp.height);
    for (int row = 0; row < stamp.height; ++row) {
        for (int col = 0; col < stamp.width; ++col)
            text += QLatin1Char(cell_char(stamp.at(col, row)));
        // Closing every row with X makes each row read back a closed row of exactly the stamp's
        // width.
        text += QStringLiteral("X\n");
    }
    return text;
}

StampReading read_stamp_text(QStringView text)
{
    // A huge clipboard would take a piece of memory for each of its lines, and
    // a long while: only as many rows as a level holds are ever split.
    int skipped = 0;
    // Only clipboards above 4096 characters are first narrowed to their span of lines that are not
    // empty, with the row limit checked before any line is stored.
    if (text.size() > MOST_STAMP_TEXT) {
        const Rows rows = rows_within(text);
        if (rows.count == 0)
            return {std::nullopt, cannot(QStringLiteral("the clipboard holds no level cells"))};
        if (rows.count > GRID_HEIGHT)
            return {std::nullopt, cannot(QStringLiteral("%1 rows, and a level has %2")
                                             .arg(rows.count)
                                             .arg(GRID_HEIGHT))};
        text = rows.text;
        // Leading empty lines still count toward the line numbers in messages.
        skipped = rows.lines_before;
    }
    std::vector<QStringView> lines = lines_of(text);
    const auto blank = [](QStringView line) { return line.isEmpty(); };
    // Trailing empty lines, the one a final line end makes included, are dropped.
    while (!lines.empty() && blank(lines.back()))
        lines.pop_back();
    const auto first = std::find_if_not(lines.begin(), lines.end(), blank);
    skipped += int(first - lines.begin());
    lines.erase(lines.begin(), first);
    if (lines.empty())
        return {std::nullopt, cannot(QStringLiteral("the clipboard holds no level cells"))};
    if (lines.size() > std::size_t(GRID_HEIGHT))
        return {std::nullopt, cannot(QStringLiteral("%1 rows, and a level has %2")
                                         .arg(lines.size())
                                         .arg(GRID_HEIGHT))};

    struct Row {
        std::vector<CellType> cells;
        bool closed = false; // ended by "X": its width is its own
        int line = 0;
    };
    std::vector<Row> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Row row;
        row.line = skipped + int(i) + 1;
        QStringView line = lines[i];
        // Only a final X ends a row; its row's length must then equal the stamp's width.
        if (line.endsWith(u'X')) {
            row.closed = true;
            line.chop(1);
        }
        for (qsizetype at = 0; at < line.size(); ++at) {
            char32_t c = line[at].unicode();
            // A surrogate pair is decoded to one code point, so it is looked up and named as one
            // character.
            const bool pair = line[at].isHighSurrogate() && at + 1 < line.size()
                              && line[at + 1].isLowSurrogate();
            if (pair) {
                c = QChar::surrogateToUcs4(line[at], line[at + 1]);
                ++at;
            }
            const CellType kind = char_to_cell(c);
            // An X before the last character means text goes on after a row end.
            if (kind == BLANK)
                return {std::nullopt,
                        cannot(QStringLiteral("\"X\" ends a row, and line %1 goes on after it")
                                   .arg(row.line))};
            if (kind == INVALID)
                return {std::nullopt,
                        cannot(QStringLiteral("line %1 holds %2, which is no tile code")
                                   .arg(row.line)
                                   .arg(character_name(c)))};
            // Checked before the push, so a line's 59th code is refused.
            if (int(row.cells.size()) == GRID_WIDTH)
                return {std::nullopt,
                        cannot(QStringLiteral("line %1 is more than %2 cells long, and a level "
                                              "has %2 columns")
                                   .arg(row.line)
                                   .arg(GRID_WIDTH))};
            row.cells.push_back(kind);
        }
        rows.push_back(std::move(row));
    }

    // rows is not empty here, so widest is valid; among equal widths max_element picks the first.
    const auto widest = std::max_element(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return a.cells.size() < b.cells.size();
    });
    const int width = int(widest->cells.size());
    // Every row is empty or a bare X.
    if (width == 0)
        return {std::nullopt, cannot(QStringLiteral("the clipboard holds no level cells"))};
    for (const Row &row : rows) {
        // Open rows may be shorter and are padded, but a closed row must match the widest: closed
        // rows of 3 codes beside an open row of 5 are refused, while an open row of 1 beside them
        // is padded with 2 EMPTY.
        if (row.closed && int(row.cells.size()) != width)
            return {std::nullopt,
                    cannot(QStringLiteral("the rows are not a rectangle: line %1 has %2, "
                                          "line %3 has %4")
                               .arg(row.line)
                               .arg(row.cells.size() == 1 ? QStringLiteral("1 cell")
                                                          : QStringLiteral("%1 cells")
                                                                .arg(row.cells.size()))
                               .arg(widest->line)
                               .arg(width))};
    }
    Stamp stamp;
    stamp.width = width;
    stamp.height = int(rows.size());
    stamp.cells.reserve(std::size_t(width) * rows.size());
    for (const Row &row : rows) {
        stamp.cells.insert(stamp.cells.end(), row.cells.begin(), row.cells.end());
        stamp.cells.insert(stamp.cells.end(), std::size_t(width) - row.cells.size(), EMPTY);
    }
    return {std::move(stamp), QString()};
}
