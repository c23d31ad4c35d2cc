#pragma once

#include <concepts>
#include <string>

namespace tr {

// Number formats of the game's labels, printed with the invariant culture: ',' between thousands,
// '.' before decimals. Floats are first cut to the precision the game's values have (7
// significant digits for float, 15 for double), then rounded with halves away from zero, so
// 2.675f prints "2.68" and 0.5f in "n0" prints "1".

/// "n0": whole number with thousands separators, e.g. 1000 → "1,000", −1234567 → "-1,234,567".
std::string FormatN0Integer(long long value);
template <std::integral T>
std::string FormatN0(T value) {
    return FormatN0Integer(static_cast<long long>(value));
}
std::string FormatN0(float value);
std::string FormatN0(double value);

/// "F2": two decimals, no separators, e.g. 3.14159f → "3.14", 2.0f → "2.00", −0.001f → "0.00".
std::string FormatF2(float value);
std::string FormatF2(double value);
template <std::integral T>
std::string FormatF2(T value) {
    return FormatF2(static_cast<double>(value));
}

/// "{0:00}:{1:00}": two numbers with at least two digits each, e.g. (3, 7) → "03:07",
/// (125, 0) → "125:00".
std::string FormatMinutesSeconds(long long minutes, long long seconds);

/// The default way a float prints ("G" with 7 significant digits): 12.5f → "12.5",
/// 0.1f → "0.1", 1e7f → "1E+07", 1e-5f → "1E-05", NaN → "NaN".
std::string FormatGeneral(float value);

/// Any fixed-point format: `decimals` digits after the point (0..15) from a value cut to
/// `significantDigits` (1..17), optionally with thousands separators.
std::string FormatFixed(double value, int decimals, int significantDigits, bool groupThousands);

}  // namespace tr
