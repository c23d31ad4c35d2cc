/*
 * Splits record lines into words and turns floats into hexadecimal text and back through their bit
 * patterns, so no decimal rounding enters the round trip.
 */
#include "platform/core/ExactText.h"

#include <fmt/format.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace tr {

std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string FloatBitsText(float value) { return fmt::format("{:08x}", std::bit_cast<std::uint32_t>(value)); }

bool ParseFloatBits(std::string_view word, float& out) {
    if (word.size() != 8) return false;
    std::uint32_t bits = 0;
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), bits, 16);
    // from_chars stops without an error at the first character that is not a hexadecimal digit, so
    // "3f80zz00" would parse as 3f80; comparing the end pointer is what rejects it.
    if (ec != std::errc() || ptr != word.data() + word.size()) return false;
    const float value = std::bit_cast<float>(bits);
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

}  // namespace tr
