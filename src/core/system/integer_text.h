#pragma once

#include <QStringView>
#include <optional>

// An integer as level text, settings and dialogs accept it: an optional sign,
// ASCII decimal digits, and white space (line ends included) around them.
// Anything else, or a value beyond 64 bits, is no integer.
std::optional<qint64> parse_integer(QStringView text);

// The same, for values that must fit an int.
std::optional<int> parse_int(QStringView text);

// The same, but a whole number beyond an int's range, however many digits it
// has, comes back as the int nearest to it (its minimum or maximum).
std::optional<int> parse_int_clamped(QStringView text);
