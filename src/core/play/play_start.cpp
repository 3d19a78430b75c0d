#include "play_start.h"

#include "cell_types.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

namespace {

// Looked up when used: the code table is made at start-up, in no fixed order
// with this file's own constants.
struct Codes {
    char bear = cell_char(BEAR);
    char door = cell_char(DOOR);
    char empty = cell_char(EMPTY);
    char row_end = cell_char(BLANK);
};

// Where each row's cells lie in a level text: the writer puts row r on line r,
// its cells up to its "X" or 58 codes. Every code is one ASCII byte, so a
// byte's place is its cell's place.
struct Rows {
    struct Span {
        qsizetype begin = 0;
        qsizetype cells = 0;
    };
    std::array<Span, GRID_HEIGHT> spans{};
    bool door = false;
};

// The first `c` in [from, to), or `to`.
template <typename Char>
qsizetype find(Char *bytes, qsizetype from, qsizetype to, char c)
{
    const void *found = std::memchr(bytes + from, c, std::size_t(to - from));
    return found ? static_cast<const Char *>(found) - bytes : to;
}

// The rows found with memchr rather than byte by byte: the level server does
// this for every answer while a start is in force. Given bytes it may change
// (`Char` is char), it empties every bear on the way.
template <typename Char>
Rows scan_rows(Char *bytes, qsizetype size, const Codes &codes)
{
    Rows rows;
    qsizetype at = 0;
    for (Rows::Span &span : rows.spans) {
        if (at >= size)
            break; // a text without the row: no cell of it can start the level
        const qsizetype line_end = find(bytes, at, size, '\n');
        qsizetype end = std::min(line_end, at + GRID_WIDTH);
        if (end == line_end && end > at && bytes[end - 1] == '\r')
            --end; // a CR LF line end is no cell
        end = find(bytes, at, end, codes.row_end);
        span = {at, end - at};
        rows.door = rows.door || find(bytes, at, end, codes.door) < end;
        if constexpr (!std::is_const_v<Char>)
            for (qsizetype bear = find(bytes, at, end, codes.bear); bear < end;
                 bear = find(bytes, bear + 1, end, codes.bear))
                bytes[bear] = codes.empty;
        at = line_end + 1;
    }
    return rows;
}

PlayStartFault fault_in(const char *bytes, const Rows &rows, CellPos start, const Codes &codes)
{
    if (start.row < 0 || start.row >= GRID_HEIGHT || start.col < 0
        || start.col >= rows.spans[std::size_t(start.row)].cells)
        return PlayStartFault::BeyondWidth;
    if (!rows.door)
        return PlayStartFault::NoDoor;
    if (bytes[rows.spans[std::size_t(start.row)].begin + start.col] == codes.door)
        return PlayStartFault::DoorCell;
    return PlayStartFault::None;
}

// "12, 7": column, then row, from 0 at the top left, as the status bar names
// the cell under the pointer.
QString cell_words(CellPos cell)
{
    return QStringLiteral("%1, %2").arg(cell.col).arg(cell.row);
}

} // namespace

PlayStartFault play_start_fault(QByteArrayView level_text, CellPos start)
{
    const Codes codes;
    const Rows rows = scan_rows(level_text.data(), level_text.size(), codes);
    return fault_in(level_text.data(), rows, start, codes);
}

PlayStartText play_from(const QByteArray &level_text, CellPos start)
{
    const Codes codes;
    // Every bear goes, not only the first: a level from a file may hold more,
    // and the device must find one alone.
    QByteArray text = level_text;
    char *bytes = text.data();
    const Rows rows = scan_rows(bytes, text.size(), codes);
    const PlayStartFault fault = fault_in(bytes, rows, start, codes);
    if (fault != PlayStartFault::None)
        return {level_text, fault};
    bytes[rows.spans[std::size_t(start.row)].begin + start.col] = codes.bear;
    return {text, PlayStartFault::None};
}

QString play_start_status(CellPos start, PlayStartFault fault)
{
    switch (fault) {
    case PlayStartFault::None:
        break;
    case PlayStartFault::BeyondWidth:
        return QStringLiteral("Device plays from the bear: %1 is beyond the width")
            .arg(cell_words(start));
    case PlayStartFault::DoorCell:
        return QStringLiteral("Device plays from the bear: the door is at %1").arg(cell_words(start));
    case PlayStartFault::NoDoor:
        return QStringLiteral("Device plays from the bear: the level has no door");
    }
    return QStringLiteral("Device plays from %1").arg(cell_words(start));
}

QString play_start_refusal(CellPos start, PlayStartFault fault)
{
    switch (fault) {
    case PlayStartFault::None:
        break;
    case PlayStartFault::BeyondWidth:
        return QStringLiteral("Cannot play from %1: beyond the width").arg(cell_words(start));
    case PlayStartFault::DoorCell:
        return QStringLiteral("Cannot play from %1: the door is there").arg(cell_words(start));
    case PlayStartFault::NoDoor:
        return QStringLiteral("Cannot play from %1: no door").arg(cell_words(start));
    }
    return {};
}

QString play_start_receipt(std::optional<CellPos> fetched, std::optional<CellPos> now)
{
    if (!fetched && !now)
        return {};
    return QStringLiteral(" \u00b7 plays from ")
           + (fetched ? cell_words(*fetched) : QStringLiteral("the bear"));
}
