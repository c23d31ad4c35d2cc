#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tr {

/// The text steps between a serialised record and the value kept in the stored preferences:
/// standard Base64, the repeating-key XOR scramble and form-style URL encoding.
class SaveTextCodec {
public:
    /// Standard Base64 with "=" padding.
    static std::string Base64Encode(std::span<const std::uint8_t> bytes);
    /// Strict inverse of Base64Encode: a length that is a multiple of four, the standard
    /// alphabet, padding only at the end. False with a reason otherwise.
    static bool Base64Decode(std::string_view text, std::vector<std::uint8_t>& outBytes,
                             std::string& outReason);

    /// Distance between scrambled characters of a text of `length` code units: 1 when `length`
    /// is below `iterationLimit`, else length / iterationLimit (integer division).
    /// `iterationLimit` must be at least 1.
    static std::size_t ScrambleStep(std::size_t length, std::int32_t iterationLimit);
    /// XORs the code unit at every position p = i * step (i = 0 .. length / step - 1) with
    /// key[p mod key length]; the other code units stay as they are. Its own inverse.
    /// `key` must not be empty and `iterationLimit` must be at least 1.
    static void Scramble(std::u16string& text, std::u16string_view key, std::int32_t iterationLimit);

    /// Form-style URL encoding of bytes: ASCII letters and digits are kept, a space becomes "+",
    /// every other byte "%" and two upper-case hexadecimal digits. The result is plain ASCII.
    static std::string FormUrlEncode(std::string_view bytes);
    /// Inverse of FormUrlEncode: "+" is a space, "%" and two hexadecimal digits (either case) one
    /// byte, any other byte itself. False with a reason for a "%" without two hexadecimal digits.
    static bool FormUrlDecode(std::string_view text, std::string& outBytes, std::string& outReason);
};

}  // namespace tr
