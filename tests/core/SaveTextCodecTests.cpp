/*
 * Pins down the text layers that stored saves pass through: Base64, the keyed scramble and form
 * URL encoding. Each layer is tested alone with fixed examples and by undoing its own result, and
 * the two decoders are also given broken input. On a refusal, the decoders must return false and
 * leave the caller's output as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/SaveCipher.h"
#include "core/SaveTextCodec.h"

namespace tr {
namespace {

TEST(SaveTextCodec, Base64MatchesTheStandardVectors) {
    struct Case {
        std::string plain;
        std::string encoded;
    };
    // The last row covers the two non-alphanumeric symbols and a zero byte. FB FF 00 splits into
    // the six-bit values 62, 63, 60 and 0, which are written '+', '/', '8' and 'A'. The explicit
    // length of 3 keeps the zero byte, which would otherwise end the string.
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFB\xFF\x00", 3), "+/8A"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes(c.plain.begin(), c.plain.end());
        EXPECT_EQ(SaveTextCodec::Base64Encode(bytes), c.encoded);
        std::vector<std::uint8_t> decoded;
        std::string reason;
        ASSERT_TRUE(SaveTextCodec::Base64Decode(c.encoded, decoded, reason)) << c.encoded << ": " << reason;
        EXPECT_EQ(decoded, bytes) << c.encoded;
    }
}

TEST(SaveTextCodec, Base64RefusesWhatIsNotBase64) {
    const char* bad[] = {
        "Zg=",       // length not a multiple of four
        "Zm9v=Zm9",  // padding in the middle
        "Z===",      // three padding characters
        "Zm9-",      // URL-safe alphabet is not the stored one
        "Zm 9",      // blank
        "Zg==Zg==",  // padding before the last group
    };
    for (const char* text : bad) {
        // The output starts filled so that a decoder which clears it or writes part of a result
        // before refusing the text is caught.
        std::vector<std::uint8_t> bytes{1, 2, 3};
        std::string reason;
        EXPECT_FALSE(SaveTextCodec::Base64Decode(text, bytes, reason)) << text;
        EXPECT_FALSE(reason.empty()) << text;
        EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3})) << "output changed for " << text;
    }
}

// The positions the scramble changes, found by scrambling a text of 'A's.
std::vector<std::size_t> ScrambledPositions(std::size_t length, std::int32_t limit) {
    // Scramble XORs each chosen character with a key character, so a changed 'A' marks a chosen
    // position. This works as long as no key character is zero, because XOR with zero would leave
    // the 'A' in place.
    std::u16string text(length, u'A');
    SaveTextCodec::Scramble(text, SaveCipher::Default().EncryptionKey, limit);
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] != u'A') changed.push_back(i);
    }
    return changed;
}

TEST(SaveTextCodec, ScrambleStepFollowsTheTextLength) {
    struct Case {
        std::size_t length;
        std::int32_t limit;
        std::size_t step;
    };
    // The expected steps equal the length divided by the limit, rounded down, but at least 1. For
    // example, 499 / 500 gives 0 and becomes 1, 999 / 500 gives 1, and 1500 / 500 gives 3.
    const Case cases[] = {
        {344, 500, 1},                // the settings record: shorter than the limit, every character
        {499, 500, 1},                // one below the limit
        {500, 500, 1},                // exactly the limit: still every character
        {684, 500, 1},                // a 512-byte buffer
        {999, 500, 1},                // just below twice the limit
        {1000, 500, 2},               // every second character, 0 to 998
        {1368, 500, 2},               // a 1024-byte buffer
        {1500, 500, 3}, {10, 1, 10},  // the smallest limit: only position 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaveTextCodec::ScrambleStep(c.length, c.limit), c.step) << c.length;
        std::vector<std::size_t> expected;
        // The number of changed characters is the length divided by the step. With length 1000 and
        // step 2 that is 500 positions, the last one being 499 * 2 = 998.
        for (std::size_t i = 0; i < c.length / c.step; ++i)
            expected.push_back(i * c.step);
        EXPECT_EQ(ScrambledPositions(c.length, c.limit), expected) << c.length;
    }
    EXPECT_EQ(ScrambledPositions(1000, 500).back(), 998u);
    EXPECT_EQ(ScrambledPositions(1000, 500).size(), 500u);
    // A text of 684 characters at step 1 and one of 1368 at step 2 both change 684 characters, so
    // doubling the length here does not increase the work.
    EXPECT_EQ(ScrambledPositions(684, 500).size(), 684u);
    EXPECT_EQ(ScrambledPositions(1368, 500).size(), 684u);
}

TEST(SaveTextCodec, ScrambleUsesTheKeyCyclicallyAndUndoesItself) {
    const std::u16string key = SaveCipher::Default().EncryptionKey;
    // The 40 characters below are more than two rounds of this key: index 14 uses key[0] again and
    // index 39 uses key[11].
    ASSERT_EQ(key.size(), 14u);
    // This character must be a single UTF-16 unit. Kept as its two UTF-8 bytes, it would shift the
    // key characters after it and change the scrambled text.
    EXPECT_EQ(key[2], u'\u00A7');
    std::u16string text(40, u'A');
    SaveTextCodec::Scramble(text, key, 500);
    for (std::size_t i = 0; i < text.size(); ++i) {
        EXPECT_EQ(text[i], static_cast<char16_t>(u'A' ^ key[i % key.size()])) << i;
    }
    // XOR with the same key restores the text, but only if the limit is also the same, since the
    // limit helps decide which positions are touched.
    SaveTextCodec::Scramble(text, key, 500);
    EXPECT_EQ(text, std::u16string(40, u'A'));
}

TEST(SaveTextCodec, UrlEncodingIsAsciiAndRestoresEveryByte) {
    // All 256 byte values go in, including zero and those above 127, so the round trip below
    // covers each possible byte.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    std::string encoded = SaveTextCodec::FormUrlEncode(all);
    // The encoder may leave only letters and digits as they are, so even '-', '_', '.' and '*'
    // have to be escaped, although the decoder accepts them plain.
    for (char c : encoded) {
        bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '%' || c == '+';
        EXPECT_TRUE(allowed) << static_cast<int>(c);
    }
    // A blank becomes '+', and the hex digits are upper case. A literal '+' therefore needs an
    // escape of its own, or decoding would turn it into a blank.
    EXPECT_EQ(SaveTextCodec::FormUrlEncode("a b/=\xC2\xA7"), "a+b%2F%3D%C2%A7");
    std::string decoded;
    std::string reason;
    ASSERT_TRUE(SaveTextCodec::FormUrlDecode(encoded, decoded, reason)) << reason;
    EXPECT_EQ(decoded, all);
    // Lower-case escapes and unescaped punctuation, as other encoders write them.
    ASSERT_TRUE(SaveTextCodec::FormUrlDecode("%c2%a7-_.*", decoded, reason));
    EXPECT_EQ(decoded, "\xC2\xA7-_.*");
}

TEST(SaveTextCodec, UrlDecodingRefusesBrokenEscapes) {
    // The cases cover an escape cut off after no digit or one digit, a bad first digit, a bad
    // second digit, and a '%' standing where a hex digit is expected.
    for (const char* text : {"%", "%4", "abc%", "%G0", "%0g", "a%%20"}) {
        std::string decoded = "kept";
        std::string reason;
        EXPECT_FALSE(SaveTextCodec::FormUrlDecode(text, decoded, reason)) << text;
        EXPECT_EQ(decoded, "kept");
    }
}

}  // namespace
}  // namespace tr
