/*
 * Converts between record bytes and printable text through independent, stateless steps: Base64,
 * an XOR pass over UTF-16 code units, and form URL encoding. Reading has to undo them in the
 * reverse of the writing order, with the same key and limit for the XOR. Both decoders build their
 * result in a local buffer and move it out only on success, so a failed call leaves the caller's
 * output untouched and fills in the reason.
 */
#include "core/SaveTextCodec.h"

#include <fmt/format.h>

#include "platform/core/Assert.h"

namespace tr {
namespace {

// The position of a character is its six-bit value, so the order must agree with the ranges in
// Base64Digit.
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of a Base64 digit, or -1.
int Base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Spelled-out ranges keep the result independent of the locale and well defined for negative char
// values.
bool IsAsciiAlphanumeric(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string SaveTextCodec::Base64Encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Each started group of three bytes gives four characters: 5 bytes reserve (5 + 2) / 3 * 4 =
    // 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t group =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            text += kBase64Alphabet[(group >> shift) & 0x3F];
    }
    // One or two bytes may remain. Their missing low bits count as zero and "=" fills the group:
    // 0x4D 0x61 gives the group 0x4D6100, digits 19, 22 and 4, hence "TWE=".
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        if (rest == 2) group |= std::uint32_t{bytes[i + 1]} << 8;
        text += kBase64Alphabet[(group >> 18) & 0x3F];
        text += kBase64Alphabet[(group >> 12) & 0x3F];
        text += rest == 2 ? kBase64Alphabet[(group >> 6) & 0x3F] : '=';
        text += '=';
    }
    return text;
}

bool SaveTextCodec::Base64Decode(std::string_view text, std::vector<std::uint8_t>& outBytes,
                                 std::string& outReason) {
    // This check lets the loop read four characters at a time without further bounds tests. An
    // empty text passes and decodes to no bytes.
    if (text.size() % 4 != 0) {
        outReason = fmt::format("the text is not Base64: its length {} is not a multiple of 4", text.size());
        return false;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int padding = 0;
        // Padding is recognised in the last group only; an "=" anywhere else reaches Base64Digit
        // and is rejected.
        if (last && text[i + 3] == '=') padding = text[i + 2] == '=' ? 2 : 1;
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            // Padded positions count as zero bits, so the group keeps its 24-bit layout. "TWE="
            // gives 0x4D6100 with padding 1, and only 0x4D and 0x61 are stored.
            int digit = j >= 4 - static_cast<std::size_t>(padding) ? 0 : Base64Digit(text[i + j]);
            if (digit < 0) {
                outReason = fmt::format("the text is not Base64: character {} is not a Base64 digit", i + j);
                return false;
            }
            group = (group << 6) | static_cast<std::uint32_t>(digit);
        }
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
        if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
        if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(group));
    }
    outBytes = std::move(bytes);
    return true;
}

std::size_t SaveTextCodec::ScrambleStep(std::size_t length, std::int32_t iterationLimit) {
    TR_ASSERT(iterationLimit >= 1, "the scramble limit must be at least 1");
    // Raising the limit to 1 keeps the division below defined for zero or negative values.
    std::size_t limit = static_cast<std::size_t>(iterationLimit < 1 ? 1 : iterationLimit);
    return length < limit ? 1 : length / limit;
}

// The positions depend only on the length and the limit, neither of which the XOR changes, so a
// second pass with the same key restores the text. With length 11 and limit 4 the step is 2 and
// the count 5: positions 0, 2, 4, 6 and 8 change.
void SaveTextCodec::Scramble(std::u16string& text, std::u16string_view key, std::int32_t iterationLimit) {
    TR_ASSERT(!key.empty(), "the scramble key must not be empty");
    if (key.empty() || text.empty()) return;
    std::size_t step = ScrambleStep(text.size(), iterationLimit);
    std::size_t count = text.size() / step;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t position = i * step;
        text[position] = static_cast<char16_t>(text[position] ^ key[position % key.size()]);
    }
}

std::string SaveTextCodec::FormUrlEncode(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (char c : bytes) {
        if (IsAsciiAlphanumeric(c)) {
            text += c;
        } else if (c == ' ') {
            text += '+';
        } else {
            // The unsigned conversion keeps the shift from sign-extending bytes above 0x7F, which
            // would give a negative index into kHex.
            auto byte = static_cast<unsigned char>(c);
            text += '%';
            text += kHex[byte >> 4];
            text += kHex[byte & 0x0F];
        }
    }
    return text;
}

bool SaveTextCodec::FormUrlDecode(std::string_view text, std::string& outBytes, std::string& outReason) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text, so a "%" in the last two positions fails here
            // without reading past the end.
            int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
            int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
            if (high < 0 || low < 0) {
                outReason = fmt::format(
                    "the stored text is not URL-encoded: \"%\" at {} is not followed by two "
                    "hexadecimal digits",
                    i);
                return false;
            }
            bytes += static_cast<char>((high << 4) | low);
            // Skips the two digits; the loop's own increment passes the "%".
            i += 2;
        } else {
            bytes += c;
        }
    }
    outBytes = std::move(bytes);
    return true;
}

}  // namespace tr
