/*
 * Converts colours between float channels and hex text, with both directions passing through 8-bit
 * channels.
 */
#include "platform/core/Color.h"

namespace tr {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Clamping first keeps the cast in range: 1.5 gives 255 instead of wrapping, and 0.5 gives 127.5,
// which rounds to the even 128.
std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(channel) * 255.0f));
}

}  // namespace

std::array<std::uint8_t, 4> Color::ToBytes() const { return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)}; }

std::optional<Color> Color::FromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha starts at 255, so six digits give an opaque colour; the loop overwrites it only when
    // eight are present.
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // In "FF8000" the second pair gives 8 * 16 + 0 = 128, stored at index 2 / 2 = 1, green.
        bytes[i / 2] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

std::string Color::ToHex(bool withAlpha) const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto bytes = ToBytes();
    std::string text;
    const int count = withAlpha ? 4 : 3;
    for (int i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

}  // namespace tr
