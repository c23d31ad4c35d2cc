/*
 * Checks how banner placeholders turn a widget's rectangle into an advert request. The fixture
 * builds a screen whose UI units equal pixels and creates banner slots inactive, so that density,
 * anchors and size policy are in place when activation triggers the placement. From there the
 * tests follow the chain from screen fractions to density-independent pixels (dp), to an advert
 * size, to an offset inside the rectangle. Size choice and alignment are also called directly on
 * components that belong to no scene object.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "ads/AdsTest.h"
#include "ads/DisplayGoogleBannerSelfPos.h"
#include "ads/DisplaySquareGoogleBannerSelfPos.h"
#include "platform/core/Screen.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"

namespace tr::test {
namespace {

class BannerPlacementTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // A 1400 × 1200 pixel screen with one UI unit per pixel.
        Screen::SetSize(1400, 1200);
        rootObject = &world->Create("UI Root");
        root = &rootObject->AddComponent<UiRoot>();
        // A reference height equal to the screen height gives a scale of 1200 / 1200 = 1, which
        // lets the tests compare widget units with pixels directly.
        root->SetReferenceHeight(1200);
        panel = &Add<Panel>("Screen");
    }
    void TearDown() override { AdsTest::TearDown(); }

    template <typename T>
    T& Add(const std::string& name, bool active = true) {
        SceneObject& object = world->Create(name, &rootObject->GetTransform());
        // The active flag is applied before the component is added. With `active` false the
        // component can therefore be configured before it first runs, and the caller activates the
        // object afterwards.
        object.SetActive(active);
        return object.AddComponent<T>();
    }

    /// The widget's rectangle in pixels from the screen's top-left corner: left, top, right, bottom.
    std::array<float, 4> PixelRect(const Widget& widget) const {
        const UiRect rect = widget.UiRectNow();
        const Vector2 topLeft = root->UiToScreen({rect.left, rect.top});
        const Vector2 bottomRight = root->UiToScreen({rect.right, rect.bottom});
        // UiToScreen measures y upwards from the bottom, so subtracting from the height 1200 gives
        // the distance from the top: an edge at y = 900 becomes 300.
        return {topLeft.x, 1200.0f - topLeft.y, bottomRight.x, 1200.0f - bottomRight.y};
    }

    /// A 700 × 600 pixel rectangle whose top-left corner is at (350, 300) pixels.
    DisplaySquareGoogleBannerSelfPos& AddSquare(
        float density, const std::function<void(DisplaySquareGoogleBannerSelfPos&)>& configure = {}) {
        // The density has to be set ahead of the activation below, because the first request is
        // worked out from it.
        Screen::SetDpi(density);
        widget = &Add<Widget>("BannerSlot", false);
        widget->SetSize(700.0f, 600.0f);
        widget->SetPivot(Pivot::TopLeft);
        // The left edge lands at 0.25 × 1400 = 350 pixels. The top edge lands at 0.5 × 1200 + 300
        // = 900 from the bottom, which is 300 from the top.
        widget->LeftAnchor().Set(panel, 0.25f, 0.0f);
        widget->TopAnchor().Set(panel, 0.5f, 300.0f);  // top edge at 0.75 of the panel from its bottom
        widget->UpdateAnchors();
        auto& square = widget->GetObject().AddComponent<DisplaySquareGoogleBannerSelfPos>();
        square.targetScreenPanel = panel;
        // Runs while the object is still inactive, so a policy or fallback flag set here already
        // applies to the first request. An empty function is skipped.
        if (configure) configure(square);
        // Activation places the banner at once; the tests read LastRequest without stepping the
        // world.
        widget->GetObject().SetActive(true);
        return square;
    }

    SceneObject* rootObject = nullptr;
    UiRoot* root = nullptr;
    Panel* panel = nullptr;
    // Null until AddSquare runs, then the widget made by its latest call.
    Widget* widget = nullptr;
};

TEST_F(BannerPlacementTest, MediumRectangleFitsAt320DpiAndIsCentred) {
    // Without the preloaded banner the square's is the one banner in the fake, which the count
    // further down relies on.
    AdMob_Manager& manager = AddInitialisedManager([](AdMob_Manager& m) { m.preloadSmartBanner = false; });
    DisplaySquareGoogleBannerSelfPos& square = AddSquare(320.0f);
    // Fractions of the screen, measured from its top-left corner: 350 / 1400, 300 / 1200, 700 /
    // 1400 and 600 / 1200.
    EXPECT_FLOAT_EQ(square.originalScaledAnchors.left, 0.25f);
    EXPECT_FLOAT_EQ(square.originalScaledAnchors.top, 0.25f);
    EXPECT_FLOAT_EQ(square.originalScaledAnchors.width, 0.5f);
    EXPECT_FLOAT_EQ(square.originalScaledAnchors.height, 0.5f);

    ASSERT_TRUE(square.LastRequest().has_value());
    const auto request = *square.LastRequest();
    // One dp is 320 / 160 = 2 pixels, so the rectangle offers 350 × 300 dp. A 300 × 250 banner
    // takes 600 × 500 pixels and leaves 100 spare each way, 50 on each side once centred.
    EXPECT_EQ(request.width, 300);
    EXPECT_EQ(request.height, 250);
    // 50 pixels in from the rectangle's left (350) and top (300): 400 × 350 pixels, 200 × 175 dp.
    EXPECT_EQ(request.xPos, 200);
    EXPECT_EQ(request.yPos, 175);
    // The widget now covers exactly the banner.
    const auto rect = PixelRect(*widget);
    // Left 350 + 50 = 400 and right 400 + 600 = 1000; top 300 + 50 = 350 and bottom 350 + 500 =
    // 850.
    EXPECT_NEAR(rect[0], 400.0f, 1e-2f);
    EXPECT_NEAR(rect[1], 350.0f, 1e-2f);
    EXPECT_NEAR(rect[2], 1000.0f, 1e-2f);
    EXPECT_NEAR(rect[3], 850.0f, 1e-2f);
    // Shrinking the widget must keep it attached to the same panel.
    EXPECT_EQ(widget->LeftAnchor().target.Get(), panel);
    EXPECT_EQ(square.bannerSizeType, BannerSizeType::LargestStandardBannerWhichFits);

    ASSERT_EQ(fake->Banners().size(), 1u);
    EXPECT_EQ(fake->LastBanner()->Size(), AdSize::Custom(300, 250));
    EXPECT_EQ(fake->LastBanner()->Point(), (std::pair{200, 175}));
    EXPECT_TRUE(manager.bannerWantedVisible);
}

TEST_F(BannerPlacementTest, NothingFitsAt640DpiSoTheBannerIsDynamicFromThenOn) {
    DisplaySquareGoogleBannerSelfPos& square = AddSquare(640.0f);
    ASSERT_TRUE(square.LastRequest().has_value());
    // One dp is 4 pixels here: 700 / 4 = 175 and 600 / 4 = 150. Even a 320 × 50 banner is too
    // wide, so the whole rectangle becomes the size.
    EXPECT_EQ(square.LastRequest()->width, 175);
    EXPECT_EQ(square.LastRequest()->height, 150);
    // Fills the rectangle: at its own corner, 350 × 300 pixels = 87.5 (to even: 88) × 75 dp.
    EXPECT_EQ(square.LastRequest()->xPos, 88);
    EXPECT_EQ(square.LastRequest()->yPos, 75);
    EXPECT_EQ(square.bannerSizeType, BannerSizeType::DynamicFillAvailableSpace);

    square.dpi = 320.0f;  // 300 × 250 would fit now, but the component stays dynamic
    square.UpdateBannerScaling();
    // The original 700 × 600 pixels at 2 pixels per dp. The first fallback overwrote
    // bannerSizeType, so the standard sizes are not tried again.
    EXPECT_EQ(square.LastRequest()->width, 350);
    EXPECT_EQ(square.LastRequest()->height, 300);
}

TEST_F(BannerPlacementTest, DensityQueryAnsweringZeroConvertsAt160) {
    DisplaySquareGoogleBannerSelfPos& square = AddSquare(0.0f);
    EXPECT_FLOAT_EQ(square.dpi, 160.0f) << "replaced at first use and kept";
    // At 160 dpi one dp is one pixel, so 700 × 600 dp are available and the conversions below
    // return their input.
    EXPECT_EQ(square.LastRequest()->width, 300);
    EXPECT_EQ(square.PxToDp(480), 480);
    EXPECT_EQ(square.DpToPx(50), 50);
    // A negative density is handled like zero: the conversion replaces the field with 160 and
    // keeps it.
    square.dpi = -5.0f;
    EXPECT_FLOAT_EQ(square.DpToPx(50.0f), 50.0f);
    EXPECT_FLOAT_EQ(square.dpi, 160.0f);
}

TEST_F(BannerPlacementTest, ForcedLeaderboardWithoutFallbackIsRequestedEvenWhenTooLarge) {
    DisplaySquareGoogleBannerSelfPos& square = AddSquare(320.0f, [](DisplaySquareGoogleBannerSelfPos& s) {
        s.bannerSizeType = BannerSizeType::ForceLEADERBOARD;
        s.fallbackToDynamicIfNoFit = false;
    });
    // Only 350 × 300 dp are available. With the fallback off, the forced size is returned although
    // it is wider, and the policy stays forced.
    EXPECT_EQ(square.LastRequest()->width, 728);
    EXPECT_EQ(square.LastRequest()->height, 90);
    EXPECT_EQ(square.bannerSizeType, BannerSizeType::ForceLEADERBOARD);
}

TEST_F(BannerPlacementTest, SizePoliciesAndFallbacks) {
    struct Case {
        BannerSizeType type;
        // Decides the fate of a forced size that does not fit: a 468 wide full banner in 400 turns
        // dynamic with the flag and stays 468 × 60 without it. The largest-fit policy turns
        // dynamic at 200 × 40 even with the flag off.
        bool fallback;
        // In dp. A size equal to the space counts as fitting, as 320 × 50 in 320 × 50 shows.
        int availableWidth, availableHeight;
        int width, height;
        // The policy left in the component, since GetAdSize rewrites it when it falls back to
        // dynamic.
        BannerSizeType after;
    };
    using T = BannerSizeType;
    // At 160 dpi one dp is one pixel.
    const Case cases[] = {
        {T::LargestStandardBannerWhichFits, true, 330, 120, 320, 100, T::LargestStandardBannerWhichFits},
        {T::LargestStandardBannerWhichFits, false, 330, 60, 320, 50, T::LargestStandardBannerWhichFits},
        {T::LargestStandardBannerWhichFits, false, 200, 40, 200, 40, T::DynamicFillAvailableSpace},
        {T::ForceBANNER, true, 320, 50, 320, 50, T::ForceBANNER},
        {T::ForceFULL_BANNER, true, 400, 60, 400, 60, T::DynamicFillAvailableSpace},
        {T::ForceFULL_BANNER, false, 400, 60, 468, 60, T::ForceFULL_BANNER},
        {T::ForceMEDIUM_RECTANGLE, true, 300, 250, 300, 250, T::ForceMEDIUM_RECTANGLE},
        {static_cast<T>(42), true, 111, 22, 111, 22, T::DynamicFillAvailableSpace},
    };
    for (const Case& c : cases) {
        DisplaySquareGoogleBannerSelfPos square;
        square.dpi = 160.0f;
        square.bannerSizeType = c.type;
        square.fallbackToDynamicIfNoFit = c.fallback;
        const auto [w, h] = square.GetAdSize(c.availableWidth, c.availableHeight);
        EXPECT_EQ(w, c.width) << static_cast<int>(c.type) << " " << c.availableWidth;
        EXPECT_EQ(h, c.height) << static_cast<int>(c.type) << " " << c.availableWidth;
        EXPECT_EQ(square.bannerSizeType, c.after) << static_cast<int>(c.type);
    }
}

TEST_F(BannerPlacementTest, AlignmentInsideTheRectangle) {
    DisplaySquareGoogleBannerSelfPos square;
    square.originalScaledAnchors = AnchorStore{0.1f, 0.1f, 0.5f, 0.4f};
    struct Case {
        Pivot pivot;
        // Offsets from the rectangle's own corner, not from the screen's.
        float left, top;
    };
    // Half the rectangle minus half the advert, 0.15 both ways. The far edges use the full spare
    // room: 0.5 − 0.2 = 0.3 across and 0.4 − 0.1 = 0.3 down.
    const float cx = 0.25f - 0.1f, cy = 0.2f - 0.05f;
    const Case cases[] = {
        {Pivot::TopLeft, 0, 0},       {Pivot::Top, cx, 0},       {Pivot::TopRight, 0.3f, 0},
        {Pivot::Left, 0, cy},         {Pivot::Center, cx, cy},   {Pivot::Right, 0.3f, cy},
        {Pivot::BottomLeft, 0, 0.3f}, {Pivot::Bottom, cx, 0.3f}, {Pivot::BottomRight, 0.3f, 0.3f},
    };
    for (const Case& c : cases) {
        square.adAlignment = c.pivot;
        // The pair comes back top first, the reverse of the table's columns and of the width,
        // height arguments.
        const auto [top, left] = square.GetPivotOffsets(0.2f, 0.1f);
        EXPECT_NEAR(left, c.left, 1e-6f) << static_cast<int>(c.pivot);
        EXPECT_NEAR(top, c.top, 1e-6f) << static_cast<int>(c.pivot);
    }
}

TEST_F(BannerPlacementTest, EmptyPanelPlacesNothing) {
    Screen::SetDpi(320.0f);
    panel->SetClipping(true);
    // Zero width with clipping on leaves an empty clip region, so there is no area to place the
    // slot in. Activation logs that and makes no request.
    panel->SetSize(0.0f, 720.0f);
    auto& slot = Add<Widget>("BannerSlot", false);
    auto& square = slot.GetObject().AddComponent<DisplaySquareGoogleBannerSelfPos>();
    square.targetScreenPanel = panel;
    slot.GetObject().SetActive(true);
    EXPECT_FALSE(square.LastRequest().has_value());
    EXPECT_TRUE(world->LogContains("empty clip region"));
}

TEST_F(BannerPlacementTest, PlaceholderSizesItsWidgetAndGivesBackTheOverlayLevel) {
    AddReadyAnalytics();
    AdMob_Manager& manager = AddInitialisedManager();
    manager.HideBannerAd(true);
    ASSERT_EQ(manager.bannerOverlayDepth, 1);

    // 320 dpi gives 2 pixels per dp; a density of 0 falls back to 1 pixel per dp.
    for (float density : {320.0f, 0.0f}) {
        SCOPED_TRACE(density);
        Screen::SetDpi(density);
        auto& placeholder = Add<Widget>("Placeholder", false);
        placeholder.SetPivot(Pivot::TopLeft);
        placeholder.LeftAnchor().Set(panel, 0.0f, 10.4f);
        placeholder.TopAnchor().Set(panel, 1.0f, -20.6f);
        auto& display = placeholder.GetObject().AddComponent<DisplayGoogleBannerSelfPos>();
        placeholder.GetObject().SetActive(true);

        // Offsets are rounded to the nearest whole unit: 10.4 becomes 10, and −20.6 becomes −21
        // rather than −20.
        EXPECT_FLOAT_EQ(placeholder.LeftAnchor().absolute, 10.0f);
        EXPECT_FLOAT_EQ(placeholder.TopAnchor().absolute, -21.0f);
        const float scale = density > 0.0f ? 2.0f : 1.0f;
        EXPECT_FLOAT_EQ(placeholder.Width(), 300.0f * scale);
        EXPECT_FLOAT_EQ(placeholder.Height(), 250.0f * scale);
        EXPECT_FALSE(display.MeasuredTopLeft().has_value())
            << "measured after the physics step and frame end";
        world->Step(2);
        ASSERT_TRUE(display.MeasuredTopLeft().has_value());
        // 10 pixels in from the left and 21 down from the top. These are pixels, not dp, so both
        // densities expect the same pair.
        EXPECT_EQ(*display.MeasuredTopLeft(), (std::pair{10, 21}));
    }
    // Two placeholders ran against one held level, and the depth ends at 0 rather than below it.
    EXPECT_EQ(manager.bannerOverlayDepth, 0);
    world->Step(2);
    // Two passes but one event: the pass with density 0 reports it, the one with 320 does not.
    EXPECT_EQ(analytics->Count("crash_log", "DPI checks failed! Falling back to default!"), 1u);
}

}  // namespace
}  // namespace tr::test
