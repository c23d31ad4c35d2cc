#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 helpers for stored text.
namespace tr::utf8 {

/// Appends the UTF-8 form of a code point (U+FFFD for one that is not a Unicode scalar value).
void Append(char32_t codePoint, std::string& outText);

/// Decodes the code point starting at `position` and moves `position` past it. False (position
/// unchanged) for a malformed, overlong, truncated or surrogate sequence.
bool DecodeOne(std::string_view text, std::size_t& position, char32_t& outCodePoint);

/// True when the whole text is well-formed UTF-8.
bool IsValid(std::string_view text);

/// Converts UTF-8 into UTF-16 code units; false when the text is not well-formed.
bool ToUtf16(std::string_view text, std::u16string& outText);
/// Converts UTF-16 code units into UTF-8; false for an unpaired surrogate.
bool FromUtf16(std::u16string_view text, std::string& outText);

}  // namespace tr::utf8
