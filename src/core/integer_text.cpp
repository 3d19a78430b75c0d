#include "integer_text.h"

#include <QChar>
#include <limits>

namespace {

bool is_integer_space(char16_t c)
{
    // Line boundaries count as white space around a number, as do Unicode spaces.
    return QChar::isSpace(c) || (c >= 0x1c && c <= 0x1f);
}

} // namespace

std::optional<qint64> parse_integer(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && is_integer_space(text[b].unicode()))
        ++b;
    while (e > b && is_integer_space(text[e - 1].unicode()))
        --e;
    if (b == e)
        return std::nullopt;
    bool negative = false;
    if (text[b] == u'+' || text[b] == u'-') {
        negative = text[b] == u'-';
        ++b;
    }
    if (b == e)
        return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = b; i < e; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Accumulate as a negative number so that the minimum fits.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<int> parse_int(QStringView text)
{
    const auto v = parse_integer(text);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*v);
}
