#include "integer_text.h"

#include <QChar>
#include <algorithm>
#include <limits>

namespace {

bool is_integer_space(char16_t c)
{
    // Line boundaries count as white space around a number, as do Unicode spaces.
    return QChar::isSpace(c) || (c >= 0x1c && c <= 0x1f);
}

enum class Parsed { Ok, NoInteger, TooLarge };

// `value` is set when Ok; `negative` when Ok or TooLarge.
Parsed parse(QStringView text, qint64 *value, bool *negative)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && is_integer_space(text[b].unicode()))
        ++b;
    while (e > b && is_integer_space(text[e - 1].unicode()))
        --e;
    if (b == e)
        return Parsed::NoInteger;
    *negative = false;
    if (text[b] == u'+' || text[b] == u'-') {
        *negative = text[b] == u'-';
        ++b;
    }
    if (b == e)
        return Parsed::NoInteger;
    qint64 v = 0;
    bool too_large = false;
    for (qsizetype i = b; i < e; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return Parsed::NoInteger;
        const int digit = c - u'0';
        // Accumulate as a negative number so that the minimum fits.
        if (too_large || v < (std::numeric_limits<qint64>::min() + digit) / 10) {
            too_large = true;
            continue; // the rest must still be digits
        }
        v = v * 10 - digit;
    }
    if (too_large || (!*negative && v == std::numeric_limits<qint64>::min()))
        return Parsed::TooLarge;
    *value = *negative ? v : -v;
    return Parsed::Ok;
}

} // namespace

std::optional<qint64> parse_integer(QStringView text)
{
    qint64 value = 0;
    bool negative = false;
    if (parse(text, &value, &negative) != Parsed::Ok)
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
    qint64 value = 0;
    bool negative = false;
    switch (parse(text, &value, &negative)) {
    case Parsed::NoInteger:
        return std::nullopt;
    case Parsed::TooLarge:
        value = negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        break;
    case Parsed::Ok:
        break;
    }
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}
