/*
 * Reads and writes the text form of a level. read_level_text splits lines and feeds the characters
 * of the first ones to a GridFiller until 18 rows end, then reads key=value trailers;
 * read_preview_text feeds raw characters, line ends included. GridFiller holds the reader's width
 * by reference, so a row closed by X sets both the wrap width of later rows and the width
 * reported, unless a later width= line replaces it.
 */
#include "level_text.h"

#include "floor_div.h"
#include "integer_text.h"
#include "utf8_text.h"

#include <array>
#include <limits>

namespace {

// Length of the line break starting at text[i], or 0 when there is none.
qsizetype line_break_length(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    if (c == u'\r')
        return (i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
    return is_line_boundary(c) ? 1 : 0;
}

// Calls f(line) for each line without its line end; a final line end makes no
// extra empty line. Stops when f returns false.
template <typename F>
void for_each_line(QStringView text, F f)
{
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype brk = line_break_length(text, i);
        if (brk == 0) {
            ++i;
            continue;
        }
        if (!f(text.mid(start, i - start)))
            return;
        i += brk;
        start = i;
    }
    // A text ending in a break leaves start at its size, so no trailing empty line is reported;
    // empty lines inside the text are.
    if (start < text.size())
        f(text.mid(start));
}

// The grid phase that both readers share. Returns true once the 18th row ended.
class GridFiller {
public:
    explicit GridFiller(Grid &grid, int &width) : grid_(grid), w_(width) {}

    bool done() const { return j_ >= GRID_HEIGHT; }

    void take(char16_t ch)
    {
        const CellType cell = char_to_cell(char32_t(ch));
        if (cell == INVALID)
            return;
        if (cell == BLANK) {
            // An X at the start of a row is ignored. After any cell it fixes the running width: a
            // first row of 29 codes then X sets it to 29, and later rows wrap after 29 codes even
            // without X.
            if (i_ > 0) {
                w_ = i_;
                end_row();
            }
            return;
        }
        // A running width above the grid still wraps at the grid's edge.
        if (i_ < GRID_WIDTH)
            grid_[i_][j_] = cell;
        ++i_;
        if (i_ >= w_ || i_ >= GRID_WIDTH)
            end_row();
    }

private:
    void end_row()
    {
        i_ = 0;
        ++j_;
    }

    Grid &grid_;
    int &w_;
    int i_ = 0;
    int j_ = 0;
};

} // namespace

Grid filled_grid(CellType cell)
{
    Grid g;
    for (GridColumn &col : g)
        col.fill(cell);
    return g;
}

QString write_level_text(const Grid &grid, int bonus_timer_minutes, int bonus_timer_seconds,
                         int survival_bonus)
{
    // The level server writes this for every request: the rows go into a byte
    // buffer and are widened once, rather than one QString append per cell.
    std::array<char, GRID_HEIGHT * (GRID_WIDTH + 1)> rows;
    qsizetype n = 0;
    for (int row = 0; row < GRID_HEIGHT; ++row) {
        for (int col = 0; col < GRID_WIDTH; ++col) {
            const char c = cell_char(grid[col][row]);
            rows[size_t(n++)] = c;
            // The X is written and closes the row; a row without one runs to 58 codes, which the
            // reader wraps at the grid's edge.
            if (c == 'X')
                break;
        }
        rows[size_t(n++)] = '\n';
    }
    QString out;
    out.reserve(n + 48);
    out += QLatin1StringView(rows.data(), n);
    // Summed in 64 bits, so minutes * 60 cannot overflow an int.
    const qint64 timer = qint64(bonus_timer_minutes) * 60 + bonus_timer_seconds;
    out += QLatin1String("bonusTimer=") + QString::number(timer) + u'\n';
    out += QLatin1String("survivalBonus=") + QString::number(survival_bonus) + u'\n';
    return out;
}

LevelData read_level_text(QStringView text)
{
    LevelData level;
    level.grid = filled_grid(BLANK);
    int w = GRID_WIDTH;
    GridFiller filler(level.grid, w);

    for_each_line(text, [&](QStringView line) {
        if (!filler.done()) {
            // Line breaks are never fed, so a row ends only at X, at the running width or at the
            // grid's edge, not at the end of its line.
            for (QChar ch : line) {
                filler.take(ch.unicode());
                if (filler.done())
                    break; // the rest of this line is dropped
            }
            return true;
        }
        // Lines without = and unknown keys are ignored; a repeated key keeps its last valid value,
        // and a value that does not parse leaves the one before.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            return true;
        const QStringView key = line.left(eq);
        const QStringView value = line.mid(eq + 1);
        if (key == u"width") {
            if (const auto v = parse_int(value))
                w = *v;
        } else if (key == u"bonusTimer") {
            if (const auto v = parse_integer(value)) {
                // Floor division keeps the seconds in 0..59 for negative totals: -1 gives -1
                // minutes and 59 seconds, 200 gives 3 and 20. A total whose minutes would not fit
                // an int leaves the defaults.
                const qint64 minutes = floor_div<qint64>(*v, 60);
                if (minutes >= std::numeric_limits<int>::min()
                    && minutes <= std::numeric_limits<int>::max()) {
                    level.bonus_timer_minutes = int(minutes);
                    level.bonus_timer_seconds = int(*v - minutes * 60);
                }
            }
        } else if (key == u"survivalBonus") {
            if (const auto v = parse_int(value))
                level.survival_bonus = *v;
        }
        return true;
    });
    level.width = w;
    return level;
}

bool LevelTextShape::looks_like_a_level() const
{
    return rows == GRID_HEIGHT && unknown * 10 <= characters;
}

LevelTextShape level_text_shape(QStringView text)
{
    LevelTextShape shape;
    for_each_line(text, [&](QStringView line) {
        if (line.isEmpty() || line.contains(u'='))
            return true;
        ++shape.rows;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar ch = line[i];
            ++shape.characters;
            // A surrogate pair is one character and always unknown; a lone surrogate is looked up
            // on its own.
            if (ch.isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
                ++i; // no code lies outside the BMP
                ++shape.unknown;
                continue;
            }
            shape.unknown += char_to_cell(char32_t(ch.unicode())) == INVALID;
        }
        return true;
    });
    return shape;
}

PreviewData read_preview_text(QStringView text)
{
    PreviewData preview;
    preview.grid = filled_grid(BLANK);
    int w = GRID_WIDTH;
    GridFiller filler(preview.grid, w);
    // Stops once the 18th row ends, so later text never reaches the grid.
    for (QChar ch : text) {
        if (filler.done())
            break;
        filler.take(ch.unicode());
    }
    // Runs after the grid is filled, so width= changes only the width reported, never the
    // wrapping; the last valid one wins.
    for_each_line(text, [&](QStringView line) {
        if (line.startsWith(u"width=")) {
            if (const auto v = parse_int(line.mid(6)))
                w = *v;
        }
        return true;
    });
    preview.width = w;
    return preview;
}
