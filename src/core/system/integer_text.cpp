#include "integer_text.h"

#include <QChar>
#include <QString>
#include <algorithm>
#include <limits>

namespace {

// Line boundaries count as white space around a number, as do Unicode spaces.
// Qt trims the Unicode spaces but not U+001C to U+001F, and the two kinds may
// stand side by side, so both are trimmed here.
bool is_integer_space(char16_t c)
{
    return QChar::isSpace(c) || (c >= 0x1c && c <= 0x1f);
}

QStringView trimmed(QStringView text)
{
    while (!text.isEmpty() && is_integer_space(text.front().unicode()))
        text = text.sliced(1);
    while (!text.isEmpty() && is_integer_space(text.back().unicode()))
        text.chop(1);
    return text;
}

// An optional sign and ASCII digits alone: a whole number, however long.
bool is_whole_number(QStringView text)
{
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-'))
        text = text.sliced(1);
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

std::optional<qint64> parse_integer(QStringView text)
{
    text = trimmed(text);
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

std::optional<int> parse_int_clamped(QStringView text)
{
    if (const auto v = parse_integer(text))
        return int(std::clamp<qint64>(*v, std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max()));
    // Qt refuses a number beyond 64 bits as it refuses a word; only the digits tell them apart.
    text = trimmed(text);
    if (!is_whole_number(text))
        return std::nullopt;
    return text.front() == u'-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
}
