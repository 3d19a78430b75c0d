#include "integer_text.h"

#include <QChar>
#include <QString>
#include <limits>

namespace {

// Line boundaries count as white space around a number, as do Unicode spaces.
// Qt trims the Unicode spaces but not U+001C to U+001F, and the two kinds may
// stand side by side, so both are trimmed here.
bool is_integer_space(char16_t c)
{
    return QChar::isSpace(c) || (c >= 0x1c && c <= 0x1f);
}

} // namespace

std::optional<qint64> parse_integer(QStringView text)
{
    while (!text.isEmpty() && is_integer_space(text.front().unicode()))
        text = text.sliced(1);
    while (!text.isEmpty() && is_integer_space(text.back().unicode()))
        text.chop(1);
    // Qt's parser stops at U+0000 and takes the digits before it for the number.
    if (text.contains(QChar(0)))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<int> parse_int(QStringView text)
{
    const auto v = parse_integer(text);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*v);
}
