/*
 * Converts between UTF-8, UTF-16 and code points, one character at a time. UTF-8 input goes
 * through DecodeOne, which alone decides what is well-formed; the strict conversions stop at its
 * first refusal, and the replacing ones put U+FFFD there and go on. Append and AppendUtf16 do the
 * writing.
 */
#include "platform/core/Utf8.h"

namespace tr::utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Expects a valid scalar value and does not check. U+1F600 less 0x10000 is 0xF600; its upper ten
// bits (0x3D) give 0xD83D and its lower ten (0x200) give 0xDE00.
void AppendUtf16(char32_t codePoint, std::u16string& outText) {
    if (codePoint < 0x10000) {
        outText += static_cast<char16_t>(codePoint);
    } else {
        codePoint -= 0x10000;
        outText += static_cast<char16_t>(0xD800 + (codePoint >> 10));
        outText += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    }
}

/// The code point of the UTF-16 unit at `i` (with the one after it when the two are a surrogate
/// pair), moving `i` to the last unit read; false for an unpaired surrogate.
bool DecodeUtf16(std::u16string_view text, std::size_t& i, char32_t& outCodePoint) {
    const char32_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        const char32_t low = text[++i];
        outCodePoint = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        return true;
    }
    // A lone surrogate is still written out although the result is false; FromUtf16Replacing
    // relies on that.
    outCodePoint = unit;
    return !IsHighSurrogate(unit) && !IsLowSurrogate(unit);
}

/// Hands `use` each code point of the text, U+FFFD for each byte that starts no well-formed
/// sequence.
template <typename Use>
void DecodeEachReplacing(std::string_view text, Use&& use) {
    std::size_t position = 0;
    while (position < text.size()) {
        char32_t codePoint = 0;
        if (!DecodeOne(text, position, codePoint)) {
            codePoint = kReplacement;
            // DecodeOne leaves the position alone on failure, so this step is what keeps the loop
            // moving. Skipping a single byte lets a good character right after a bad one be found;
            // the cut-off sequence E2 82 gives two U+FFFD.
            ++position;
        }
        use(codePoint);
    }
}

}  // namespace

// The value's size picks one to four bytes: the lead byte holds the top bits and each later byte
// six more. U+20AC becomes E2 82 AC.
void Append(char32_t codePoint, std::string& outText) {
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = kReplacement;
    if (codePoint < 0x80) {
        outText += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        outText += static_cast<char>(0xC0 | (codePoint >> 6));
        outText += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        outText += static_cast<char>(0xE0 | (codePoint >> 12));
        outText += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        outText += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        outText += static_cast<char>(0xF0 | (codePoint >> 18));
        outText += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        outText += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        outText += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool DecodeOne(std::string_view text, std::size_t& position, char32_t& outCodePoint) {
    if (position >= text.size()) return false;
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned char lead = byte(position);
    int extra = 0;
    char32_t codePoint = 0;
    // The least code point that needs this sequence length; anything lower is an overlong form.
    char32_t smallest = 0;
    if (lead < 0x80) {
        outCodePoint = lead;
        ++position;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        codePoint = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        codePoint = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        codePoint = lead & 0x07;
        smallest = 0x10000;
    } else {
        // A continuation byte (80 to BF) or F8 to FF cannot start a character.
        return false;
    }
    // The lead byte counts too: with extra = 2 and only two bytes left, 2 <= 2 refuses the
    // sequence before anything past the end is read.
    if (text.size() - position <= static_cast<std::size_t>(extra)) return false;
    for (int i = 1; i <= extra; ++i) {
        unsigned char next = byte(position + static_cast<std::size_t>(i));
        if (!IsContinuation(static_cast<char>(next))) return false;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // C0 80 decodes to 0, below 0x80, and F4 90 80 80 to 0x110000, past the last code point; both
    // are refused.
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return false;
    }
    outCodePoint = codePoint;
    position += static_cast<std::size_t>(extra) + 1;
    return true;
}

std::string_view CutToBytes(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    // text[end] is the first byte cut off. If it continues a character, the cut moves back to that
    // character's lead byte: "aé" (61 C3 A9) cut to 2 bytes gives "a".
    while (end > 0 && IsContinuation(text[end]))
        --end;
    return text.substr(0, end);
}

bool IsValid(std::string_view text) {
    std::size_t position = 0;
    char32_t ignored = 0;
    while (position < text.size()) {
        if (!DecodeOne(text, position, ignored)) return false;
    }
    return true;
}

bool ToUtf16(std::string_view text, std::u16string& outText) {
    std::u16string result;
    // Enough for any input: one to three bytes make one unit, and four bytes make two.
    result.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
        char32_t codePoint = 0;
        if (!DecodeOne(text, position, codePoint)) return false;
        AppendUtf16(codePoint, result);
    }
    // The result is built aside, so outText is unchanged when the conversion fails.
    outText = std::move(result);
    return true;
}

bool FromUtf16(std::u16string_view text, std::string& outText) {
    std::string result;
    // Only a starting size, since one unit can take up to three bytes.
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t codePoint = 0;
        // DecodeUtf16 leaves `i` on the last unit it read, and the loop's ++i then steps past the
        // pair.
        if (!DecodeUtf16(text, i, codePoint)) return false;
        Append(codePoint, result);
    }
    outText = std::move(result);
    return true;
}

std::u32string DecodeReplacing(std::string_view text) {
    std::u32string result;
    DecodeEachReplacing(text, [&](char32_t codePoint) { result += codePoint; });
    return result;
}

std::u16string ToUtf16Replacing(std::string_view text) {
    std::u16string result;
    result.reserve(text.size());
    DecodeEachReplacing(text, [&](char32_t codePoint) { AppendUtf16(codePoint, result); });
    return result;
}

std::string FromUtf16Replacing(std::u16string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t codePoint = 0;
        // note: Append writes U+FFFD for a lone surrogate.
        DecodeUtf16(text, i, codePoint);
        Append(codePoint, result);
    }
    return result;
}

}  // namespace tr::utf8
