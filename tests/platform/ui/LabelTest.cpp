/*
 * Measures labels in a headless UI world to pin down text widths, glyph positions, wrapping,
 * shrinking, alignment and input limits. Many checks compare one measurement with another instead
 * of a fixed pixel count, since exact widths depend on the installed font. Width checks go through
 * a helper that builds a new label per call, while layout checks read glyphs and line widths from
 * the label's own layout result.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace tr {
namespace {

class LabelTest : public test::UiFixture {
protected:
    // Each call adds a separate label to the fixture's world, so no size or text carries over
    // between measurements. Grow is chosen so that the printed size follows the text and not a
    // preset box.
    float WidthOf(const std::string& text, int size = 24) {
        auto& label = Add<Label>("measure");
        label.SetOverflow(LabelOverflow::Grow);
        label.SetFontSize(size);
        label.SetText(text);
        return label.PrintedSize().x;
    }
};

TEST_F(LabelTest, SystemFontsAreFound) {
    ASSERT_NE(Font::Regular(), nullptr) << "DejaVu Sans is needed for text (fonts-dejavu-core)";
    ASSERT_NE(Font::Bold(), nullptr);
    EXPECT_NE(Font::Regular(), Font::Bold());
    const Glyph* a = Font::Regular()->GetGlyph(U'A', 24);
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->width, 5);
    EXPECT_GT(a->advance, 10.0f);
    // This compares pointers, not contents: a second request for the same character and size has
    // to return the same glyph object.
    EXPECT_EQ(Font::Regular()->GetGlyph(U'A', 24), a) << "rendered once, then cached";
}

TEST_F(LabelTest, WidthGrowsWithTextAndTrailingSpacesCount) {
    const float word = WidthOf("Refueling");
    const float oneDot = WidthOf("Refueling.");
    const float padded = WidthOf("Refueling.  ");
    EXPECT_GT(word, 80.0f);
    EXPECT_GT(oneDot, word);
    EXPECT_GT(padded, oneDot + 10.0f) << "two trailing spaces keep their width";
    // The refuel label pads dots with spaces so that its width barely moves while they cycle.
    const float dots[] = {WidthOf("Refueling   "), WidthOf("Refueling.  "), WidthOf("Refueling.. "),
                          WidthOf("Refueling...")};
    // The strings differ only in dots swapped for spaces, so the one-unit tolerance holds only
    // while both have nearly the same advance.
    for (float width : dots)
        EXPECT_NEAR(width, dots[0], 1.0f);
    EXPECT_EQ(WidthOf(""), 0.0f);
    EXPECT_NEAR(WidthOf("AB", 48), 2.0f * WidthOf("AB", 24), 2.0f) << "width scales with the size";
}

TEST_F(LabelTest, BoldSuperscriptAndLineBreaksShapeTheLayout) {
    EXPECT_GT(WidthOf("[b]Money[/b]"), WidthOf("Money")) << "bold glyphs are wider";
    EXPECT_NEAR(WidthOf("[FFFF00]W[-]"), WidthOf("W"), 1e-3f) << "colour codes take no room";
    EXPECT_NEAR(WidthOf("[i]"), WidthOf("[i]"), 0.0f);
    EXPECT_GT(WidthOf("[i]"), WidthOf("i")) << "unknown codes are printed";

    auto& label = Add<Label>("lines");
    label.SetOverflow(LabelOverflow::Grow);
    label.SetText("x[sup]2[/sup]\nsecond line");
    const TextLayoutResult& layout = label.Layout();
    ASSERT_EQ(layout.lineWidths.size(), 2u);
    // Glyph 0 is the x and glyph 1 the raised 2. The line break has no glyph of its own, so glyph
    // 2 is the s that opens the second line.
    const LaidGlyph& x = layout.glyphs[0];
    const LaidGlyph& two = layout.glyphs[1];
    EXPECT_EQ(two.size, 18) << "superscript at three quarters of 24";
    // Layout y grows upwards: a raised glyph has the larger y and a later line the smaller one.
    EXPECT_GT(two.y, x.y) << "and raised";
    EXPECT_EQ(layout.glyphs[2].line, 1);
    EXPECT_LT(layout.glyphs[2].y, x.y - 20.0f) << "the second line is a line lower";
    EXPECT_NEAR(label.Height(), std::ceil(layout.height), 1e-3f);
    EXPECT_GT(layout.height, 50.0f);
}

TEST_F(LabelTest, WrappingShrinkingAndAlignment) {
    auto& body = Add<Label>("body");
    body.SetSize(200, 200);
    // GrowHeight keeps the 200-unit width as the wrapping limit and lets the height follow the
    // number of lines.
    body.SetOverflow(LabelOverflow::GrowHeight);
    body.SetText("This is the android TV version of this game! Please connect a controller");
    const auto& wrapped = body.Layout();
    EXPECT_GT(wrapped.lineWidths.size(), 2u);
    for (float width : wrapped.lineWidths)
        EXPECT_LE(width, 200.0f);
    EXPECT_NEAR(body.Height(), std::ceil(wrapped.height), 1e-3f);

    auto& small = Add<Label>("small");
    small.SetSize(60, 30);
    small.SetOverflow(LabelOverflow::Shrink);
    small.SetText("Continue >");
    EXPECT_LT(small.PrintedScale(), 1.0f);
    // The extra 0.01 allows for float rounding after the text is scaled to fit.
    EXPECT_LE(small.PrintedSize().x, 60.01f);
    EXPECT_LE(small.PrintedSize().y, 30.01f);

    auto& right = Add<Label>("right");
    right.SetSize(300, 40);
    right.SetAlignment(TextAlignment::Right);
    right.SetOverflow(LabelOverflow::Spill);
    right.SetText("1,000");
    const auto& layout = right.Layout();
    // Glyph x counts from the left edge of the box, so a right-aligned line starts at the box
    // width minus the line width.
    EXPECT_NEAR(layout.glyphs.front().x, 300.0f - layout.lineWidths[0], 1e-3f);
}

TEST_F(LabelTest, LongTextIsCutAndBrokenUtf8IsReplaced) {
    auto& label = Add<Label>("long");
    label.SetText(std::string(100000, 'a'));
    // The cut is at 16384 bytes, well short of the 100000 given.
    EXPECT_EQ(label.Text().size(), 16u * 1024u);
    // The literal is split because a hex escape takes all hex digits that follow, so an adjoining
    // b would become part of it. The stray FF byte turns into U+FFFD and decoding goes on with the
    // b, while C3 A9 decodes to E9.
    EXPECT_EQ(DecodeUtf8("a\xFF"
                         "b\xC3\xA9"),
              (std::u32string{U'a', 0xFFFD, U'b', 0xE9}));
}

}  // namespace
}  // namespace tr
