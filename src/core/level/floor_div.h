#pragma once

#include <type_traits>

// Division rounded toward negative infinity, as the canvas's geometry and the
// level text's minutes need it (C++'s "/" rounds toward zero).
template <typename T>
constexpr T floor_div(T a, T b)
{
    static_assert(std::is_integral_v<T>);
    T q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}
