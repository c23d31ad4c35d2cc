/*
 * Checks how text with bracketed codes is split into spans that carry a colour, a bold flag and a
 * superscript flag. A shared helper compares the whole span list, so an extra, missing or
 * needlessly split span fails as well as a wrong attribute. Further tests cover removing the codes
 * and reading alpha from eight-digit colours.
 */
#include <gtest/gtest.h>

#include "platform/ui/Markup.h"

namespace tr {
namespace {

struct Expected {
    std::string text;
    std::string color;  // "" for the label's own colour, else RRGGBB
    bool bold = false;
    bool superscript = false;
};

// The size assertion returns from this helper on a mismatch, which keeps the loop from indexing
// past the end of the shorter list. The calling test still carries on with its next input.
void ExpectSpans(const std::string& input, const std::vector<Expected>& expected) {
    const auto spans = ParseMarkup(input);
    ASSERT_EQ(spans.size(), expected.size()) << input;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        SCOPED_TRACE(input + " span " + std::to_string(i));
        EXPECT_EQ(spans[i].text, expected[i].text);
        EXPECT_EQ(spans[i].color ? spans[i].color->ToHex() : "", expected[i].color);
        EXPECT_EQ(spans[i].bold, expected[i].bold);
        EXPECT_EQ(spans[i].superscript, expected[i].superscript);
    }
}

TEST(MarkupTest, ColourRunsNestAsAStack) {
    ExpectSpans("[FFFF00]W[-],[FFFF00]A[-]", {{"W", "FFFF00"}, {",", ""}, {"A", "FFFF00"}});
    // The first [-] returns from green to the red below it, and the second to the label's own
    // colour. Lower-case digits are accepted, while ToHex gives upper case.
    ExpectSpans("a[FF0000]b[00ff00]c[-]d[-]e",
                {{"a", ""}, {"b", "FF0000"}, {"c", "00FF00"}, {"d", "FF0000"}, {"e", ""}});
    // A [-] with no colour open changes nothing, yet it is still taken as a code and not printed.
    ExpectSpans("[-]x[-]", {{"x", ""}});
}

TEST(MarkupTest, BoldAndSuperscriptSpans) {
    ExpectSpans("[FFEE00][b]12.50[/b][-] total miles driven\n[sup][FFBB00]1.25[-] this session[/sup]",
                {{"12.50", "FFEE00", true},
                 {" total miles driven\n", ""},
                 {"1.25", "FFBB00", false, true},
                 {" this session", "", false, true}});
    // Tags in either case: the consent captions close bold with "[/B]".
    ExpectSpans("[FFFF00][b]AGREE & CONTINUE[-]\n[sup]PERSONALISED[/B][/sup]",
                {{"AGREE & CONTINUE", "FFFF00", true}, {"\n", "", true}, {"PERSONALISED", "", true, true}});
    // Bold is a flag and not a depth count, so one [/b] ends both openings. As x and y share the
    // same state, they come back as one span.
    ExpectSpans("[b][b]x[/b]y[/b]z", {{"xy", "", true}, {"z", ""}});
}

TEST(MarkupTest, UnknownCodesStayAsText) {
    // Five digits or non-hex letters do not make a colour. In the last case the outer bracket is
    // plain text, the inner [b] still counts, and the closing bracket is therefore bold.
    const char* cases[] = {"[i]x[/i]", "[FFFF0]x", "[GGGGGG]x", "[url=a]x", "a[b", "[]", "[[b]]"};
    const std::vector<std::vector<Expected>> expected = {
        {{"[i]x[/i]", ""}}, {{"[FFFF0]x", ""}}, {{"[GGGGGG]x", ""}},          {{"[url=a]x", ""}},
        {{"a[b", ""}},      {{"[]", ""}},       {{"[", ""}, {"]", "", true}},
    };
    for (std::size_t i = 0; i < expected.size(); ++i)
        ExpectSpans(cases[i], expected[i]);
}

TEST(MarkupTest, LineBreaksStayInTheTextAndStripRemovesCodes) {
    ExpectSpans("one\ntwo", {{"one\ntwo", ""}});
    EXPECT_EQ(StripMarkup("[FFFF00]W[-] or [b]arrow keys[/b]\n[sup]x[/sup]"), "W or arrow keys\nx");
    EXPECT_TRUE(ParseMarkup("").empty());
    // Codes without text between them produce no empty spans.
    EXPECT_TRUE(ParseMarkup("[b][/b][FF00FF][-]").empty());
}

TEST(MarkupTest, EightDigitCodesSetAlpha) {
    const auto spans = ParseMarkup("[FF000080]x");
    ASSERT_EQ(spans.size(), 1u);
    ASSERT_TRUE(spans[0].color.has_value());
    // Hex 80 is 128, so alpha is 128 / 255, about 0.502.
    EXPECT_NEAR(spans[0].color->a, 128 / 255.0f, 1e-6f);
}

}  // namespace
}  // namespace tr
