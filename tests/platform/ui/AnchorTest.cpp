/*
 * Places widgets, ties their sides to a target and compares the resulting rectangles with
 * positions worked out by hand. An anchored side lies at a relative share of the target's extent
 * plus an absolute offset, in layout units with the origin at the screen centre and y pointing up.
 * The result is read either after a world step, or at once after ResetAnchors followed by
 * UpdateAnchors.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/core/Screen.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"

namespace tr {
namespace {

using AnchorTest = test::UiFixture;

// The sides go in as left, bottom, right, top. They are compared within 0.001, because they come
// out of float transform arithmetic.
void ExpectRect(const UiRect& rect, float left, float bottom, float right, float top) {
    EXPECT_NEAR(rect.left, left, 1e-3f);
    EXPECT_NEAR(rect.bottom, bottom, 1e-3f);
    EXPECT_NEAR(rect.right, right, 1e-3f);
    EXPECT_NEAR(rect.top, top, 1e-3f);
}

// A pivot's offsets are the shares of width and height that lie left of and below the widget's
// position. TopLeft is (0, 1), so a 100 by 40 widget at (10, 20) runs from 10 to 110 across and
// from 20 - 40 = -20 to 20 upwards.
TEST_F(AnchorTest, PivotOffsetsMatchTheNineNames) {
    EXPECT_EQ(PivotOffsets(Pivot::TopLeft), Vector2(0.0f, 1.0f));
    EXPECT_EQ(PivotOffsets(Pivot::Center), Vector2(0.5f, 0.5f));
    EXPECT_EQ(PivotOffsets(Pivot::Right), Vector2(1.0f, 0.5f));
    EXPECT_EQ(PivotOffsets(Pivot::BottomLeft), Vector2(0.0f, 0.0f));
    EXPECT_EQ(PivotOffsets(static_cast<Pivot>(8)), Vector2(1.0f, 0.0f));
    auto& widget = Add<Widget>("w", nullptr, {10, 20, 0});
    widget.SetSize(100, 40);
    widget.SetPivot(Pivot::TopLeft);
    ExpectRect(widget.UiRectNow(), 10, -20, 110, 20);
}

// The panel is 400 wide around 0, so its right edge is 200 and the badge ends at 200 - 5 = 195.
// Only the right side has a target, so the badge moves instead of stretching.
TEST_F(AnchorTest, WidgetAnchoredToAPanelsRightEdgeFollowsThePanel) {
    auto& panel = Add<Panel>("panel");
    panel.SetSize(400, 300);
    panel.SetClipping(true);
    auto& badge = Add<Sprite>("badge", &panel.GetObject(), {0, 0, 0});
    badge.SetSize(50, 20);
    badge.RightAnchor().Set(&panel, 1.0f, -5.0f);
    world.Step();
    EXPECT_NEAR(badge.UiRectNow().right, 195.0f, 1e-3f);
    EXPECT_NEAR(badge.Width(), 50.0f, 1e-3f) << "a free left side keeps the size";

    panel.GetTransform().SetLocalPosition({100, 0, 0});
    world.Step();
    EXPECT_NEAR(badge.UiRectNow().right, 295.0f, 1e-3f);
    // The right edge at 295 less half of the width of 50 puts the centre at 270. The panel stands
    // at 100, which leaves 170 as the local x.
    EXPECT_NEAR(badge.GetTransform().LocalPosition().x, 170.0f, 1e-3f) << "kept in the panel's own space";

    panel.SetWidth(600);
    world.Step();
    EXPECT_NEAR(badge.UiRectNow().right, 100 + 300 - 5, 1e-3f);
}

TEST_F(AnchorTest, ResetAndUpdateAnchorsAfterTheTargetChanges) {
    auto& a = Add<Widget>("a", nullptr, {-300, 0, 0});
    a.SetSize(200, 100);
    auto& b = Add<Widget>("b", nullptr, {300, 0, 0});
    b.SetSize(100, 100);
    auto& follower = Add<Widget>("follower");
    // With OnEnable the anchors are not followed from frame to frame, so a later move of the
    // target shows only after a reset.
    follower.SetAnchorUpdate(AnchorUpdate::OnEnable);
    follower.SetAnchor(&a, 10, 10, -10, -10);
    world.Step();
    // Widget a spans -400 to -200 and -50 to 50; each side is then pulled in by 10.
    ExpectRect(follower.UiRectNow(), -390, -40, -210, 40);

    // Anchored on enable only: moving the target does not move it...
    a.GetTransform().SetLocalPosition({-250, 0, 0});
    world.Step();
    ExpectRect(follower.UiRectNow(), -390, -40, -210, 40);
    // ...until the anchors are reset and updated, which takes effect at once.
    for (WidgetAnchor* anchor :
         {&follower.LeftAnchor(), &follower.RightAnchor(), &follower.BottomAnchor(), &follower.TopAnchor()})
        anchor->target = &b;
    follower.ResetAnchors();
    follower.UpdateAnchors();
    // Widget b spans 250 to 350, so the follower takes on a new width of 80 as well as a new
    // place.
    ExpectRect(follower.UiRectNow(), 260, -40, 340, 40);
    // A reset alone is picked up by the next frame.
    b.GetTransform().SetLocalPosition({0, 100, 0});
    follower.ResetAnchors();
    world.Step();
    ExpectRect(follower.UiRectNow(), -40, 60, 40, 140);
}

TEST_F(AnchorTest, FuelGaugeBarEndsFiveUnitsInsideItsContainer) {
    // The HUD fuel gauge: the bar's right side sits at fuel / max of the container, 5 units in.
    auto& container = Add<Sprite>("FuelContainer", nullptr, {-200, 300, 0});
    // With the pivot at the left, the container spans -200 to 200 instead of being centred on its
    // position. Its height of 30 around 300 gives 285 to 315, or 290 to 310 after the insets.
    container.SetPivot(Pivot::Left);
    container.SetSize(400, 30);
    auto& bar = Add<Sprite>("FuelbarForeground", &container.GetObject());
    bar.SetAnchor(&container, 5, 5, -5, -5);
    const float maxFuel = 5.0f;
    struct Case {
        float fuel;
        float right;
    };
    // The right side is -200 + 400 * fuel / 5 - 5. A fuel of 2.5 gives -200 + 200 - 5 = -5, and
    // 0.2 gives -200 + 16 - 5 = -189. The left side must not move with the fuel.
    for (const Case& c : {Case{5.0f, 195.0f}, Case{2.5f, -5.0f}, Case{0.2f, -189.0f}}) {
        bar.RightAnchor().relative = c.fuel / maxFuel;
        bar.RightAnchor().absolute = -5.0f;
        bar.ResetAnchors();
        bar.UpdateAnchors();
        const UiRect rect = bar.UiRectNow();
        EXPECT_NEAR(rect.right, c.right, 1e-3f) << c.fuel;
        EXPECT_NEAR(rect.left, -195.0f, 1e-3f) << c.fuel;
        EXPECT_NEAR(rect.bottom, 290.0f, 1e-3f);
        EXPECT_NEAR(rect.top, 310.0f, 1e-3f);
    }
}

TEST_F(AnchorTest, ConsentSliderKnobTakesHalfOfItsTrack) {
    auto& track = Add<Sprite>("track", nullptr, {0, -100, 0});
    track.SetSize(120, 40);
    auto& knob = Add<Sprite>("knob", &track.GetObject());
    knob.SetAnchor(&track);
    knob.LeftAnchor().Set(&track, 0.0f, 0.0f);
    knob.RightAnchor().Set(&track, 0.5f, 0.0f);
    knob.ResetAnchors();
    knob.UpdateAnchors();
    ExpectRect(knob.UiRectNow(), -60, -120, 0, -80);
    // Changing only the relative shares slides the knob from the left half, -60 to 0, to the right
    // half, 0 to 60. The top and bottom anchors keep it at the track's full height.
    knob.LeftAnchor().relative = 0.5f;
    knob.RightAnchor().relative = 1.0f;
    knob.ResetAnchors();
    knob.UpdateAnchors();
    ExpectRect(knob.UiRectNow(), 0, -120, 60, -80);
}

TEST_F(AnchorTest, ChainsUpdateTargetsFirstAndScaledParentsAreHonoured) {
    auto& panel = Add<Panel>("panel");
    panel.SetClipping(true);
    panel.SetSize(200, 200);
    auto& middle = Add<Widget>("middle", &panel.GetObject());
    auto& last = Add<Widget>("last", &panel.GetObject());
    // Created before its target in the hierarchy would be visited after it: last follows middle.
    last.SetAnchor(&middle, 0, 0, 0, 0);
    middle.SetAnchor(&panel, 10, 10, -10, -10);
    world.Step();
    // One step has to settle both links: middle takes the panel's -100 to 100 less 10 on each
    // side, and last must copy that new rectangle, not the one middle had before.
    ExpectRect(last.UiRectNow(), -90, -90, 90, 90);

    auto& scaled = Add<Widget>("scaled");
    // The child must cover 200 units of the panel under a parent scaled by 2, so its own width has
    // to be 100.
    scaled.GetTransform().SetLocalScale({2, 2, 1});
    auto& child = Add<Widget>("child", &scaled.GetObject());
    child.SetAnchor(&panel);
    world.Step();
    ExpectRect(child.UiRectNow(), -100, -100, 100, 100);
    EXPECT_NEAR(child.Width(), 100.0f, 1e-3f) << "in the child's own (halved) units";
}

TEST_F(AnchorTest, RootAndUnclippedPanelsSpanTheScreen) {
    auto& page = Add<Panel>("page");
    EXPECT_EQ(page.ClipSize(), Vector2(1280, 720));
    Screen::SetSize(1920, 1080);
    // The layout height stays at 720 units, so at 1080 pixels one pixel is 720 / 1080 of a unit,
    // and 1920 pixels still make 1280 units.
    EXPECT_NEAR(root->PixelSizeAdjustment(), 720.0f / 1080.0f, 1e-6f);
    EXPECT_NEAR(page.ClipSize().x, 1280.0f, 1e-3f);
    Screen::SetSize(1000, 1000);
    // A square window also has 720 units of height, and so only 720 of width.
    EXPECT_NEAR(page.ClipSize().x, 720.0f, 1e-3f);
    auto& corner = Add<Widget>("corner");
    corner.SetSize(20, 20);
    corner.SetPivot(Pivot::TopRight);
    corner.RightAnchor().Set(root, 1.0f, 0.0f);
    corner.TopAnchor().Set(root, 1.0f, 0.0f);
    world.Step();
    // The 720 unit square runs from -360 to 360, so the 20 unit corner widget starts at 340 on
    // both axes.
    ExpectRect(corner.UiRectNow(), 340, 340, 360, 360);
}

// Each widget is the other's target, so following targets without a stop would never end. Getting
// past the two steps is the whole check; no rectangle is promised for a cycle.
TEST_F(AnchorTest, AnchorCyclesDoNotHang) {
    auto& a = Add<Widget>("a");
    auto& b = Add<Widget>("b");
    a.SetAnchor(&b);
    b.SetAnchor(&a);
    world.Step(2);
    SUCCEED();
}

}  // namespace
}  // namespace tr
