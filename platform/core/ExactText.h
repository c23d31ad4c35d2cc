#pragma once

#include <string>
#include <string_view>
#include <vector>

// Line-based text records that must read back bit for bit (recordings, ghost tracks): words split
// on spaces, and floats written as the hexadecimal digits of their bits.
namespace tr {

/// The words of `line` between runs of spaces, as views into `line`.
std::vector<std::string_view> SplitWords(std::string_view line);

/// `value` as the 8 hexadecimal digits of its bits ("3f800000" for 1): reads back exactly.
std::string FloatBitsText(float value);

/// Reads FloatBitsText's form into `out`; false (and `out` untouched) unless `word` is exactly
/// 8 hexadecimal digits of a finite float.
bool ParseFloatBits(std::string_view word, float& out);

}  // namespace tr
