#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 helpers: the one decoder that stored text, typed text, the UI's glyphs and the Java
// bridge's strings all go through.
namespace tr::utf8 {

/// Whether the byte continues a sequence (10xxxxxx) rather than starting a character.
constexpr bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

/// Appends the UTF-8 form of a code point (U+FFFD for one that is not a Unicode scalar value).
void Append(char32_t codePoint, std::string& outText);

/// Decodes the code point starting at `position` and moves `position` past it. False (position
/// unchanged) for a malformed, overlong, truncated or surrogate sequence.
bool DecodeOne(std::string_view text, std::size_t& position, char32_t& outCodePoint);

/// The longest start of `text` of at most `maxBytes` bytes that does not split a character
/// (a cut never lands inside a multi-byte sequence).
std::string_view CutToBytes(std::string_view text, std::size_t maxBytes);

/// True when the whole text is well-formed UTF-8.
bool IsValid(std::string_view text);

/// Converts UTF-8 into UTF-16 code units; false when the text is not well-formed.
bool ToUtf16(std::string_view text, std::u16string& outText);
/// Converts UTF-16 code units into UTF-8; false for an unpaired surrogate.
bool FromUtf16(std::u16string_view text, std::string& outText);

// The forgiving forms, for text that is shown or handed on whatever it holds: each byte that does
// not start a well-formed sequence, and each unpaired surrogate, becomes U+FFFD.

/// The code points of the text.
std::u32string DecodeReplacing(std::string_view text);
std::u16string ToUtf16Replacing(std::string_view text);
std::string FromUtf16Replacing(std::u16string_view text);

}  // namespace tr::utf8
