/*
 * Builds a small UI scene, steps it once, draws the resulting list on the CPU and checks the
 * pixels. This covers the route from label markup through the draw list to visible colour, which
 * layout tests do not reach. Colours are counted against thresholds, so the test does not depend
 * on exact glyph shapes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SoftwareRaster.h"
#include "UiFixture.h"
#include "platform/core/Screen.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace tr {
namespace {

using RasterTest = test::UiFixture;

TEST_F(RasterTest, LabelDrawsItsYellowRunInYellow) {
    ASSERT_NE(Font::Regular(), nullptr);
    Screen::SetSize(480, 160);
    root->SetReferenceHeight(160);  // one UI unit per pixel
    auto& panel = Add<Sprite>("panel");
    panel.SetSpriteName("Panel");
    panel.SetType(SpriteType::Sliced);
    panel.SetSize(460, 140);
    panel.SetColor(Color(0.15f, 0.2f, 0.35f, 1));
    auto& label = Add<Label>("text", nullptr, {0, 20, 0});
    label.SetSize(440, 60);
    label.SetFontSize(40);
    label.SetText("Fuel [FFFF00]LOW[-] [b]now[/b]");
    auto& icon = Add<Sprite>("icon", nullptr, {-180, -40, 0});
    icon.SetSpriteName("Gas Station");
    icon.SetSize(48, 48);
    auto& bike = Add<Sprite>("bike", nullptr, {-120, -40, 0});
    bike.SetSpriteName("Motorbike");
    bike.SetSize(48, 48);
    bike.SetColor(Color(0.3f, 1, 0.4f, 1));
    // The widgets must be fully set up before this step, because the frame's draw list is read
    // straight after it.
    world.Step();

    const Image picture = test::RasteriseDrawList(UiRoot::FrameDrawList());
    const auto path = std::filesystem::path(::testing::TempDir()) / "ui_label.png";
    EXPECT_TRUE(test::WritePng(picture, path.string())) << path;

    // Count pixels by colour over the glyphs' boxes.
    int yellow = 0, white = 0;
    // The label's box is turned from UI units into window pixels. Rows count upwards in the
    // picture as well, so the bottom edge gives the lower loop bound.
    const UiRect text = label.UiRectNow();
    const Vector2 low = Pixel({text.left, text.bottom});
    const Vector2 high = Pixel({text.right, text.top});
    for (int y = static_cast<int>(low.y); y < static_cast<int>(high.y); ++y) {
        for (int x = static_cast<int>(low.x); x < static_cast<int>(high.x); ++x) {
            const std::uint8_t* p = picture.At(x, y);
            // Yellow and white differ only in blue, so a pixel can count for one of them at most.
            // The panel, about (38, 51, 89), counts for neither.
            if (p[0] > 230 && p[1] > 230 && p[2] < 60) ++yellow;
            if (p[0] > 230 && p[1] > 230 && p[2] > 230) ++white;
        }
    }
    EXPECT_GT(yellow, 200) << "the LOW run is solid yellow somewhere";
    EXPECT_GT(white, 200);
    // The panel's colour shows between the lines; the corner outside it is the background.
    const Vector2 inside = Pixel({0, -60});
    const std::uint8_t* p = picture.At(static_cast<int>(inside.x), static_cast<int>(inside.y));
    // 0.35 × 255 is 89.25; the tolerance of 2 covers rounding to a byte.
    EXPECT_NEAR(p[2], 0.35f * 255, 2);
    // 40 is the default background grey of RasteriseDrawList. The 460 by 140 panel does not reach
    // the corner of the 480 by 160 screen.
    EXPECT_EQ(picture.At(0, 0)[0], 40);
}

}  // namespace
}  // namespace tr
