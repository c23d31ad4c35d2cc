#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/AdsTest.h"
#include "ads/DisplayGoogleBannerSelfPos.h"
#include "ads/DisplaySquareGoogleBannerSelfPos.h"
#include "platform/core/Screen.h"
#include "services/JarLoader.h"

namespace tr::test {
namespace {

/// A widget with plain values, recording how it was re-anchored.
class PlainWidget : public BannerWidget {
public:
    WidgetAnchorSide leftAnchor, topAnchor;
    float width = 0.0f, height = 0.0f;
    float screenLeft = 0.0f, screenTop = 0.0f;
    float adjustment = 1.0f, orthographic = 1.0f;
    struct Anchors {
        float left, bottom, right, top;
    };
    std::optional<Anchors> anchored;
    std::optional<std::pair<float, float>> offsets;
    int updates = 0;

    WidgetAnchorSide LeftAnchor() const override { return leftAnchor; }
    WidgetAnchorSide TopAnchor() const override { return topAnchor; }
    float Width() const override { return width; }
    float Height() const override { return height; }
    void AnchorToPanel(float left, float bottom, float right, float top) override {
        anchored = Anchors{left, bottom, right, top};
    }
    void SetLeftTopOffsets(float left, float top) override { offsets = std::pair{left, top}; }
    void UpdateAnchors() override { ++updates; }
    float ScreenLeft() const override { return screenLeft; }
    float ScreenTop() const override { return screenTop; }
    void SetSize(float w, float h) override {
        width = w;
        height = h;
    }
    float RootPixelSizeAdjustment() const override { return adjustment; }
    float AnchorCameraOrthographicSize() const override { return orthographic; }
};

class PlainPanel : public BannerPanel {
public:
    PlainPanel(float w, float h) : w_(w), h_(h) {}
    float ClipWidth() const override { return w_; }
    float ClipHeight() const override { return h_; }

private:
    float w_, h_;
};

class BannerPlacementTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        JarLoader::ResetSharedState();
        Screen::SetSize(1400, 1200);
    }
    void TearDown() override {
        Screen::SetSize(1280, 720);
        Screen::SetDpi(96.0f);
        JarLoader::ResetSharedState();
        SdkServices::SetNative(nullptr);
        AdsTest::TearDown();
    }

    /// A 700 × 600 pixel rectangle at (350, 300) pixels on a 1400 × 1200 screen, with the panel's
    /// UI units equal to pixels.
    DisplaySquareGoogleBannerSelfPos& AddSquare(float density,
                                                const std::function<void(DisplaySquareGoogleBannerSelfPos&)>& configure = {}) {
        Screen::SetDpi(density);
        widget = std::make_shared<PlainWidget>();
        widget->leftAnchor = {0.25f, 0.0f};
        widget->topAnchor = {0.5f, 300.0f};  // top edge at 0.75 of the panel from its bottom
        widget->width = 700.0f;
        widget->height = 600.0f;
        SceneObject& object = world->Create("BannerSlot");
        object.SetActive(false);
        auto& square = object.AddComponent<DisplaySquareGoogleBannerSelfPos>();
        square.selfWidget = widget;
        square.targetScreenPanel = std::make_shared<PlainPanel>(1400.0f, 1200.0f);
        if (configure) configure(square);
        object.SetActive(true);
        return square;
    }

    std::shared_ptr<PlainWidget> widget;
};

TEST_F(BannerPlacementTest, MediumRectangleFitsAt320DpiAndIsCentred) {
    AdMob_Manager& manager = AddInitialisedManager([](AdMob_Manager& m) { m.preloadSmartBanner = false; });
    DisplaySquareGoogleBannerSelfPos& square = AddSquare(320.0f);
    EXPECT_FLOAT_EQ(square.originalScaledAnchors.left, 0.25f);
    EXPECT_FLOAT_EQ(square.originalScaledAnchors.top, 0.25f);
    EXPECT_FLOAT_EQ(square.originalScaledAnchors.width, 0.5f);
    EXPECT_FLOAT_EQ(square.originalScaledAnchors.height, 0.5f);

    ASSERT_TRUE(square.LastRequest().has_value());
    const auto request = *square.LastRequest();
    EXPECT_EQ(request.width, 300);
    EXPECT_EQ(request.height, 250);
    // 50 pixels in from the rectangle's left (350) and top (300): 400 × 350 pixels, 200 × 175 dp.
    EXPECT_EQ(request.xPos, 200);
    EXPECT_EQ(request.yPos, 175);
    ASSERT_TRUE(widget->anchored.has_value());
    EXPECT_NEAR(widget->anchored->left * 1400.0f, 400.0f, 1e-3f);
    EXPECT_NEAR(widget->anchored->right * 1400.0f, 1000.0f, 1e-3f);
    EXPECT_NEAR((1.0f - widget->anchored->top) * 1200.0f, 350.0f, 1e-3f);
    EXPECT_NEAR((1.0f - widget->anchored->bottom) * 1200.0f, 850.0f, 1e-3f);
    EXPECT_EQ(square.bannerSizeType, BannerSizeType::LargestStandardBannerWhichFits);

    ASSERT_EQ(fake->Banners().size(), 1u);
    EXPECT_EQ(fake->LastBanner()->Size(), AdSize::Custom(300, 250));
    EXPECT_EQ(fake->LastBanner()->Point(), (std::pair{200, 175}));
    EXPECT_TRUE(manager.bannerWantedVisible);
}

TEST_F(BannerPlacementTest, NothingFitsAt640DpiSoTheBannerIsDynamicFromThenOn) {
    DisplaySquareGoogleBannerSelfPos& square = AddSquare(640.0f);
    ASSERT_TRUE(square.LastRequest().has_value());
    EXPECT_EQ(square.LastRequest()->width, 175);
    EXPECT_EQ(square.LastRequest()->height, 150);
    // Fills the rectangle: at its own corner, 350 × 300 pixels = 87.5 (to even: 88) × 75 dp.
    EXPECT_EQ(square.LastRequest()->xPos, 88);
    EXPECT_EQ(square.LastRequest()->yPos, 75);
    EXPECT_EQ(square.bannerSizeType, BannerSizeType::DynamicFillAvailableSpace);

    square.dpi = 320.0f;  // 300 × 250 would fit now, but the component stays dynamic
    square.UpdateBannerScaling();
    EXPECT_EQ(square.LastRequest()->width, 350);
    EXPECT_EQ(square.LastRequest()->height, 300);
}

TEST_F(BannerPlacementTest, DensityQueryAnsweringZeroConvertsAt160) {
    DisplaySquareGoogleBannerSelfPos& square = AddSquare(0.0f);
    EXPECT_FLOAT_EQ(square.dpi, 160.0f) << "replaced at first use and kept";
    EXPECT_EQ(square.LastRequest()->width, 300);
    EXPECT_EQ(square.PxToDp(480), 480);
    EXPECT_EQ(square.DpToPx(50), 50);
    square.dpi = -5.0f;
    EXPECT_FLOAT_EQ(square.DpToPx(50.0f), 50.0f);
    EXPECT_FLOAT_EQ(square.dpi, 160.0f);
}

TEST_F(BannerPlacementTest, ForcedLeaderboardWithoutFallbackIsRequestedEvenWhenTooLarge) {
    DisplaySquareGoogleBannerSelfPos& square = AddSquare(320.0f, [](DisplaySquareGoogleBannerSelfPos& s) {
        s.bannerSizeType = BannerSizeType::ForceLEADERBOARD;
        s.fallbackToDynamicIfNoFit = false;
    });
    EXPECT_EQ(square.LastRequest()->width, 728);
    EXPECT_EQ(square.LastRequest()->height, 90);
    EXPECT_EQ(square.bannerSizeType, BannerSizeType::ForceLEADERBOARD);
}

TEST_F(BannerPlacementTest, SizePoliciesAndFallbacks) {
    struct Case {
        BannerSizeType type;
        bool fallback;
        int availableWidth, availableHeight;
        int width, height;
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
        WidgetPivot pivot;
        float left, top;
    };
    const float cx = 0.25f - 0.1f, cy = 0.2f - 0.05f;
    const Case cases[] = {
        {WidgetPivot::TopLeft, 0, 0},        {WidgetPivot::Top, cx, 0},         {WidgetPivot::TopRight, 0.3f, 0},
        {WidgetPivot::Left, 0, cy},          {WidgetPivot::Center, cx, cy},     {WidgetPivot::Right, 0.3f, cy},
        {WidgetPivot::BottomLeft, 0, 0.3f},  {WidgetPivot::Bottom, cx, 0.3f},   {WidgetPivot::BottomRight, 0.3f, 0.3f},
    };
    for (const Case& c : cases) {
        square.adAlignment = c.pivot;
        const auto [top, left] = square.GetPivotOffsets(0.2f, 0.1f);
        EXPECT_NEAR(left, c.left, 1e-6f) << static_cast<int>(c.pivot);
        EXPECT_NEAR(top, c.top, 1e-6f) << static_cast<int>(c.pivot);
    }
}

TEST_F(BannerPlacementTest, EmptyPanelPlacesNothing) {
    Screen::SetDpi(320.0f);
    SceneObject& object = world->Create("BannerSlot");
    object.SetActive(false);
    auto& square = object.AddComponent<DisplaySquareGoogleBannerSelfPos>();
    square.selfWidget = std::make_shared<PlainWidget>();
    square.targetScreenPanel = std::make_shared<PlainPanel>(0.0f, 720.0f);
    object.SetActive(true);
    EXPECT_FALSE(square.LastRequest().has_value());
    EXPECT_TRUE(world->LogContains("empty clip region"));
}

TEST_F(BannerPlacementTest, PlaceholderSizesItsWidgetAndGivesBackTheOverlayLevel) {
    AddReadyAnalytics();
    AdMob_Manager& manager = AddInitialisedManager();
    manager.HideBannerAd(true);
    ASSERT_EQ(manager.bannerOverlayDepth, 1);

    for (float density : {320.0f, 0.0f}) {
        SCOPED_TRACE(density);
        Screen::SetDpi(density);
        JarLoader::ResetSharedState();
        auto placeholder = std::make_shared<PlainWidget>();
        placeholder->leftAnchor = {0.0f, 10.4f};
        placeholder->topAnchor = {1.0f, -20.6f};
        placeholder->screenLeft = 100.0f;
        placeholder->screenTop = 700.0f;
        SceneObject& object = world->Create("Placeholder");
        object.SetActive(false);
        auto& display = object.AddComponent<DisplayGoogleBannerSelfPos>();
        display.SelfWidget = placeholder;
        object.SetActive(true);

        ASSERT_TRUE(placeholder->offsets.has_value());
        EXPECT_FLOAT_EQ(placeholder->offsets->first, 10.0f);
        EXPECT_FLOAT_EQ(placeholder->offsets->second, -21.0f);
        EXPECT_EQ(placeholder->updates, 2);
        const float scale = density > 0.0f ? 2.0f : 1.0f;
        EXPECT_FLOAT_EQ(placeholder->width, 300.0f * scale);
        EXPECT_FLOAT_EQ(placeholder->height, 250.0f * scale);
        EXPECT_FALSE(display.MeasuredTopLeft().has_value()) << "measured after the physics step and frame end";
        world->Step(2);
        ASSERT_TRUE(display.MeasuredTopLeft().has_value());
        EXPECT_EQ(*display.MeasuredTopLeft(), (std::pair{100, 500}));
    }
    EXPECT_EQ(manager.bannerOverlayDepth, 0);
    world->Step(2);
    EXPECT_EQ(analytics->Count("crash_log", "DPI checks failed! Falling back to default!"), 1u);
}

}  // namespace
}  // namespace tr::test
