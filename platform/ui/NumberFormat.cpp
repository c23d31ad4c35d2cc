/*
 * Turns numbers into label text by working on strings of decimal digits, so that rounding acts on
 * the digits a reader would see. A finite value goes through ToDecimal, which cuts it to its
 * type's precision, then RoundFixed, which rounds to the wanted decimals; FormatFixed adds sign,
 * separators and point. FormatGeneral shares the first step but lays out the digits itself.
 * FormatN0Integer skips both steps and keeps every digit.
 */
#include "platform/ui/NumberFormat.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tr {
namespace {

constexpr int kFloatDigits = 7;
constexpr int kDoubleDigits = 15;

/// |value| as decimal digits with `pointAt` of them before the decimal point, cut to
/// `significantDigits` digits (rounded half away from zero there).
struct Decimal {
    std::string digits;
    int pointAt = 1;
};

// Reads the digits back out of scientific notation: 1234.5 at 7 digits prints as 1.234500e+03,
// giving digits 1234500 and pointAt 4. For 0.05 pointAt is -1. The input must be finite and not
// negative.
Decimal ToDecimal(double magnitude, int significantDigits) {
    Decimal d;
    if (magnitude == 0.0) {
        d.digits = "0";
        d.pointAt = 1;
        return d;
    }
    // note: fmt prints the exact binary value rounded to the requested digits (halves to even on
    // exact ties); the cut to the type's precision comes first, as the game's runtime does.
    const std::string sci = fmt::format("{:.{}e}", magnitude, significantDigits - 1);
    const auto e = sci.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (sci[i] != '.') d.digits.push_back(sci[i]);
    }
    d.pointAt = std::atoi(sci.c_str() + e + 1) + 1;
    return d;
}

/// Rounds (half away from zero) to `decimals` digits after the point; returns integer and
/// fraction digit strings.
std::pair<std::string, std::string> RoundFixed(Decimal d, int decimals) {
    if (d.pointAt < 1) {
        // Leading zeros bring the point inside the string: 0.05 has pointAt -1, so two zeros go in
        // front and pointAt becomes 1. Hence `keep` is at least 1.
        d.digits.insert(0, static_cast<std::size_t>(1 - d.pointAt), '0');
        d.pointAt = 1;
    }
    const std::size_t keep = static_cast<std::size_t>(d.pointAt + decimals);
    if (d.digits.size() > keep) {
        const bool up = d.digits[keep] >= '5';
        d.digits.resize(keep);
        if (up) {
            // Carries leftwards through nines. 9.995f to two decimals has digits 9995000 and keep
            // 3: 999 turns into 000, a 1 goes in front and pointAt moves to 2, giving 10 and 00.
            int i = static_cast<int>(keep) - 1;
            for (; i >= 0; --i) {
                if (d.digits[static_cast<std::size_t>(i)] == '9') {
                    d.digits[static_cast<std::size_t>(i)] = '0';
                } else {
                    ++d.digits[static_cast<std::size_t>(i)];
                    break;
                }
            }
            if (i < 0) {
                d.digits.insert(d.digits.begin(), '1');
                ++d.pointAt;
            }
        }
    } else {
        // Pads missing decimals and large integers alike: 123456789.0f has digits 1234568 with
        // pointAt 9 and comes out as 123456800.
        d.digits.append(keep - d.digits.size(), '0');
    }
    std::string integer = d.digits.substr(0, static_cast<std::size_t>(d.pointAt));
    const auto firstNonZero = integer.find_first_not_of('0');
    integer = firstNonZero == std::string::npos ? "0" : integer.substr(firstNonZero);
    return {integer, d.digits.substr(static_cast<std::size_t>(d.pointAt))};
}

std::string Group(const std::string& integer) {
    std::string out;
    const std::size_t n = integer.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes in where the number of digits left is a multiple of three; 1234567 gets
        // them at i = 1 and i = 4.
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(integer[i]);
    }
    return out;
}

std::string NonFinite(double value) {
    // NaN > 0 is false, so NaN must be caught before the sign test, which would call it -Infinity.
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

}  // namespace

std::string FormatFixed(double value, int decimals, int significantDigits, bool groupThousands) {
    if (!std::isfinite(value)) return NonFinite(value);
    decimals = std::clamp(decimals, 0, 15);
    significantDigits = std::clamp(significantDigits, 1, 17);
    auto [integer, fraction] = RoundFixed(ToDecimal(std::fabs(value), significantDigits), decimals);
    // The sign depends on the rounded digits: -0.4 with no decimals leaves integer 0 and an empty
    // fraction, which counts as zero, so no minus is printed.
    const bool zero = integer == "0" && fraction.find_first_not_of('0') == std::string::npos;
    std::string out = (value < 0 && !zero) ? "-" : "";
    out += groupThousands ? Group(integer) : integer;
    if (decimals > 0) out += "." + fraction;
    return out;
}

std::string FormatN0Integer(long long value) {
    // why: the magnitude of the most negative value does not fit in a long long.
    const unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    return (value < 0 ? "-" : "") + Group(std::to_string(magnitude));
}

// The overload picks the precision: 16777216.0f is cut to seven digits and prints 16,777,220,
// while the same number as a double prints 16,777,216.
std::string FormatN0(float value) { return FormatFixed(value, 0, kFloatDigits, true); }
std::string FormatN0(double value) { return FormatFixed(value, 0, kDoubleDigits, true); }
std::string FormatF2(float value) { return FormatFixed(value, 2, kFloatDigits, false); }
std::string FormatF2(double value) { return FormatFixed(value, 2, kDoubleDigits, false); }

std::string FormatMinutesSeconds(long long minutes, long long seconds) {
    auto twoDigits = [](long long v) {
        // Only the magnitude is padded, so -5 gives -05. Nothing carries from seconds to minutes:
        // (1, 75) gives 01:75.
        const unsigned long long magnitude =
            v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        return fmt::format("{}{:02}", v < 0 ? "-" : "", magnitude);
    };
    return twoDigits(minutes) + ":" + twoDigits(seconds);
}

std::string FormatGeneral(float value) {
    if (!std::isfinite(value)) return NonFinite(value);
    if (value == 0.0f) return "0";
    Decimal d = ToDecimal(std::fabs(static_cast<double>(value)), kFloatDigits);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    const int exponent = d.pointAt - 1;
    std::string out = value < 0 ? "-" : "";
    // 0.0001f has exponent -4 and 9999999.0f has 6, so both stay plain; 12345678.0f has 7 and
    // prints 1.234568E+07.
    if (exponent <= -5 || exponent >= kFloatDigits) {
        out += d.digits.substr(0, 1);
        if (d.digits.size() > 1) out += "." + d.digits.substr(1);
        out += fmt::format("E{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out;
    }
    if (d.pointAt <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-d.pointAt), '0') + d.digits;
    } else if (static_cast<std::size_t>(d.pointAt) >= d.digits.size()) {
        out += d.digits + std::string(static_cast<std::size_t>(d.pointAt) - d.digits.size(), '0');
    } else {
        out += d.digits.substr(0, static_cast<std::size_t>(d.pointAt)) + "." +
               d.digits.substr(static_cast<std::size_t>(d.pointAt));
    }
    return out;
}

}  // namespace tr
