/*
 * Checks the conversions between UTF-8, code points and UTF-16, together with the cut to a byte
 * limit. The strict forms refuse malformed text, while the replacing forms carry on and put U+FFFD
 * in its place. On well-formed text both must agree and round trip unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/core/Utf8.h"

namespace tr {
namespace {

TEST(Utf8Test, DecodeOneAcceptsScalarValuesAndRejectsEveryMalformedForm) {
    struct Case {
        std::string_view bytes;
        char32_t codePoint;  // 0: rejected
        const char* what;
    };
    // The accepted rows cover each sequence length and the upper end of the range. The others
    // break one rule each: overlong forms, surrogates, values past the end, and missing or stray
    // continuation bytes.
    const Case cases[] = {
        {"A", U'A', "ASCII"},
        {"\xC3\xA9", 0xE9, "two bytes"},
        {"\xE2\x82\xAC", 0x20AC, "three bytes"},
        {"\xF0\x9F\x8F\x8D", 0x1F3CD, "four bytes"},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, "the last code point"},
        {"\xC0\xAF", 0, "overlong '/'"},
        {"\xE0\x80\xAF", 0, "overlong in three bytes"},
        {"\xED\xA0\x80", 0, "a surrogate"},
        {"\xF4\x90\x80\x80", 0, "past U+10FFFF"},
        {"\xC3", 0, "cut short"},
        {"\xC3(", 0, "not followed by a continuation"},
        {"\x80", 0, "a lone continuation byte"},
        {"\xFF", 0, "never a UTF-8 byte"},
    };
    for (const Case& c : cases) {
        std::size_t position = 0;
        char32_t decoded = 0;
        const bool ok = utf8::DecodeOne(c.bytes, position, decoded);
        EXPECT_EQ(ok, c.codePoint != 0) << c.what;
        // On success the position moves past the whole sequence; on failure it stays put, so the
        // caller decides how far to skip.
        EXPECT_EQ(position, ok ? c.bytes.size() : 0u) << c.what;
        if (ok) {
            EXPECT_EQ(decoded, c.codePoint) << c.what;
        }
        EXPECT_EQ(utf8::IsValid(c.bytes), ok) << c.what;
    }
}

TEST(Utf8Test, ReplacingFormsTurnEachBrokenByteAndLoneSurrogateIntoOneReplacement) {
    // The literal is split because a hex escape takes in every hex digit after it, so "\xFFb"
    // would be read as a single escape. Replacement goes byte by byte: C0 AF gives two marks, and
    // so does the cut-off E2 82, which makes eight code points out of eleven bytes.
    const std::string_view broken =
        "a\xFF"
        "b\xC0\xAF"
        "\xF0\x9F\x8F\x8D"
        "\xE2\x82";
    EXPECT_EQ(utf8::DecodeReplacing(broken),
              (std::u32string{U'a', 0xFFFD, U'b', 0xFFFD, 0xFFFD, 0x1F3CD, 0xFFFD, 0xFFFD}));
    // U+1F3CD lies above 0xFFFF and becomes a pair. 0x1F3CD - 0x10000 = 0xF3CD, whose top bits
    // 0x3C give D83C and whose low ten bits 0x3CD give DFCD.
    EXPECT_EQ(utf8::ToUtf16Replacing(broken),
              (std::u16string{u'a', 0xFFFD, u'b', 0xFFFD, 0xFFFD, 0xD83C, 0xDFCD, 0xFFFD, 0xFFFD}));

    // A high surrogate without its low half, a lone low one, then a proper pair.
    const std::u16string units{0xD83C, u'x', 0xDFCD, 0xD83C, 0xDFCD};
    // EF BF BD is U+FFFD in UTF-8. The 'x' after the unpaired high half survives, so only the
    // broken unit is replaced.
    EXPECT_EQ(utf8::FromUtf16Replacing(units),
              "\xEF\xBF\xBD"
              "x\xEF\xBF\xBD\xF0\x9F\x8F\x8D");
    std::string strict;
    EXPECT_FALSE(utf8::FromUtf16(units, strict)) << "the strict form refuses what the other replaces";
    std::u16string strictUnits;
    EXPECT_FALSE(utf8::ToUtf16(broken, strictUnits));
}

TEST(Utf8Test, WellFormedTextRoundTripsThroughUtf16) {
    for (std::string_view text :
         {"", "plain", "Gr\xC3\xBC\xC3\x9F", "\xE2\x82\xAC 5", "\xF0\x9F\x8F\x8D bike"}) {
        std::u16string units;
        ASSERT_TRUE(utf8::ToUtf16(text, units)) << text;
        EXPECT_EQ(units, utf8::ToUtf16Replacing(text)) << text;
        std::string back;
        ASSERT_TRUE(utf8::FromUtf16(units, back)) << text;
        EXPECT_EQ(back, text);
        EXPECT_EQ(utf8::FromUtf16Replacing(units), text);
    }
    // Continuation bytes run from 0x80 to 0xBF, and both ends are tested. They are negative where
    // char is signed, so a plain comparison of values would go wrong.
    EXPECT_TRUE(utf8::IsContinuation('\x80'));
    EXPECT_TRUE(utf8::IsContinuation('\xBF'));
    EXPECT_FALSE(utf8::IsContinuation('\xC3'));
    EXPECT_FALSE(utf8::IsContinuation('a'));
}

TEST(Utf8Test, CutToBytesNeverSplitsACharacter) {
    struct Case {
        std::string_view text;
        std::size_t maxBytes;
        std::string_view expected;
        const char* what;
    };
    // With two euro signs and a limit of 4, the cut would fall after the first byte of the second
    // sign, so it moves back to 3. A character too long for the limit at the very start leaves
    // nothing.
    const Case cases[] = {
        {"abc", 5, "abc", "shorter than the limit"},
        {"abc", 3, "abc", "exactly the limit"},
        {"abcd", 2, "ab", "ASCII cut anywhere"},
        {"a\xC3\xA9", 2, "a", "the cut would land inside e-acute"},
        {"a\xC3\xA9", 3, "a\xC3\xA9", "e-acute fits whole"},
        {"\xF0\x9F\x8F\x8D!", 3, "", "inside a four-byte character at the start"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 4, "\xE2\x82\xAC", "second euro sign left out"},
        {"abc", 0, "", "no room at all"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8::CutToBytes(c.text, c.maxBytes), c.expected) << c.what;
}

}  // namespace
}  // namespace tr
