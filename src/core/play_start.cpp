#include "play_start.h"

#include "cell_types.h"

#include <array>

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

Rows find_rows(QByteArrayView text, const Codes &codes)
{
    Rows rows;
    qsizetype at = 0;
    for (Rows::Span &span : rows.spans) {
        if (at >= text.size())
            break; // a text without the row: no cell of it can start the level
        span.begin = at;
        while (at < text.size() && span.cells < GRID_WIDTH && text[at] != codes.row_end
               && text[at] != '\n' && text[at] != '\r') {
            rows.door = rows.door || text[at] == codes.door;
            ++span.cells;
            ++at;
        }
        const qsizetype line_end = text.indexOf('\n', at);
        at = line_end < 0 ? text.size() : line_end + 1;
    }
    return rows;
}

PlayStartFault fault_in(QByteArrayView text, const Rows &rows, CellPos start, const Codes &codes)
{
    if (start.row < 0 || start.row >= GRID_HEIGHT || start.col < 0
        || start.col >= rows.spans[std::size_t(start.row)].cells)
        return PlayStartFault::BeyondWidth;
    if (!rows.door)
        return PlayStartFault::NoDoor;
    if (text[rows.spans[std::size_t(start.row)].begin + start.col] == codes.door)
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
    return fault_in(level_text, find_rows(level_text, codes), start, codes);
}

PlayStartText play_from(const QByteArray &level_text, CellPos start)
{
    const Codes codes;
    const Rows rows = find_rows(level_text, codes);
    const PlayStartFault fault = fault_in(level_text, rows, start, codes);
    if (fault != PlayStartFault::None)
        return {level_text, fault};
    QByteArray text = level_text;
    char *bytes = text.data();
    // Every bear goes, not only the first: a level from a file may hold more,
    // and the device must find one alone.
    for (const Rows::Span &span : rows.spans)
        for (qsizetype i = span.begin; i < span.begin + span.cells; ++i)
            if (bytes[i] == codes.bear)
                bytes[i] = codes.empty;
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
        return QStringLiteral("Cannot play from %1: it is beyond the level's width")
            .arg(cell_words(start));
    case PlayStartFault::DoorCell:
        return QStringLiteral("Cannot play from %1: the door is there").arg(cell_words(start));
    case PlayStartFault::NoDoor:
        return QStringLiteral("Cannot play from %1: the level has no door").arg(cell_words(start));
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
