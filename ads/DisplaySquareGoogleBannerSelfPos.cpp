/*
 * Fits a banner into the rectangle a widget reserves on its panel, shrinks or grows the widget to
 * match, and asks the manager to load the banner there. Awake stores the rectangle as fractions of
 * the panel, together with the screen size and density. Each OnEnable turns the fractions into
 * pixels, picks a size in dp, aligns it and sends the request. The stored fractions are not
 * changed by placement, so a repeated enable starts from the original reservation and not from the
 * resized widget.
 */
#include "ads/DisplaySquareGoogleBannerSelfPos.h"

#include <array>
#include <cmath>

#include "ads/AdMob_Manager.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/scene/SceneObject.h"
#include "services/JarLoader.h"

namespace tr {
namespace {

int RoundToInt(float value) { return static_cast<int>(std::nearbyint(value)); }

struct DpSize {
    int width;
    int height;
};

// Gives the dp size of a forced type; GetAdSize calls it for those five types only, so the zero
// size is not reached from there.
DpSize ForcedSize(BannerSizeType type) {
    switch (type) {
        case BannerSizeType::ForceMEDIUM_RECTANGLE:
            return {300, 250};
        case BannerSizeType::ForceLARGE_BANNER:
            return {320, 100};
        case BannerSizeType::ForceBANNER:
            return {320, 50};
        case BannerSizeType::ForceFULL_BANNER:
            return {468, 60};
        case BannerSizeType::ForceLEADERBOARD:
            return {728, 90};
        default:
            return {0, 0};
    }
}

}  // namespace

// Both float conversions call this first, so a density of zero or less becomes 160, where one dp
// equals one pixel, and PxToDp never divides by zero.
void DisplaySquareGoogleBannerSelfPos::FixDpi() {
    if (!(dpi > 0.0f)) dpi = kBaseDpi;
}

float DisplaySquareGoogleBannerSelfPos::PxToDp(float pixels) {
    FixDpi();
    return pixels * kBaseDpi / dpi;
}

// Rounding makes the round trip inexact: at density 240, 100 px is 66.7 dp and becomes 67 dp,
// which is 100.5 px before rounding back.
int DisplaySquareGoogleBannerSelfPos::PxToDp(int pixels) {
    return RoundToInt(PxToDp(static_cast<float>(pixels)));
}

float DisplaySquareGoogleBannerSelfPos::DpToPx(float dp) {
    FixDpi();
    return dpi * dp / kBaseDpi;
}

int DisplaySquareGoogleBannerSelfPos::DpToPx(int dp) { return RoundToInt(DpToPx(static_cast<float>(dp))); }

// Takes the reserved space in pixels and returns a size in dp. The fit test converts each
// candidate to pixels, and both dimensions must fit. It can also change bannerSizeType, so the
// result may depend on earlier calls.
std::pair<int, int> DisplaySquareGoogleBannerSelfPos::GetAdSize(int availablePixelWidth,
                                                                int availablePixelHeight) {
    const auto fits = [&](DpSize size) {
        return availablePixelWidth >= DpToPx(size.width) && availablePixelHeight >= DpToPx(size.height);
    };
    const auto dynamic = [&] { return std::pair{PxToDp(availablePixelWidth), PxToDp(availablePixelHeight)}; };
    const auto becomeDynamic = [&] {
        // note: once nothing fitted, later placements of this component stay dynamic.
        bannerSizeType = BannerSizeType::DynamicFillAvailableSpace;
        return dynamic();
    };

    switch (bannerSizeType) {
        case BannerSizeType::DynamicFillAvailableSpace:
            return dynamic();
        case BannerSizeType::LargestStandardBannerWhichFits:
            // The order runs from the largest area down, so the first match wins. At density 320,
            // a space of 700 × 220 px rejects 300 × 250 dp (600 × 500 px) and takes 320 × 100 dp
            // (640 × 200 px).
            for (const DpSize size : std::array<DpSize, 3>{{{300, 250}, {320, 100}, {320, 50}}}) {
                if (fits(size)) return {size.width, size.height};
            }
            return becomeDynamic();
        case BannerSizeType::ForceMEDIUM_RECTANGLE:
        case BannerSizeType::ForceLARGE_BANNER:
        case BannerSizeType::ForceBANNER:
        case BannerSizeType::ForceFULL_BANNER:
        case BannerSizeType::ForceLEADERBOARD: {
            const DpSize size = ForcedSize(bannerSizeType);
            // Without the fallback flag the forced size is returned even when it is larger than
            // the reserved space.
            if (!fallbackToDynamicIfNoFit || fits(size)) return {size.width, size.height};
            return becomeDynamic();
        }
    }
    // Reached only when the stored value matches no enumerator, since each case above returns.
    return becomeDynamic();
}

// Returns the top offset first and the left offset second, as fractions to add to the reserved
// corner. With 0.8 × 0.5 reserved and an advert of 0.6 × 0.25, Center gives {0.125, 0.1} and
// BottomRight {0.25, 0.2}. An advert larger than the reservation gives negative offsets, so when
// centred it overhangs both sides equally.
std::pair<float, float> DisplaySquareGoogleBannerSelfPos::GetPivotOffsets(float adWidthPercent,
                                                                          float adHeightPercent) const {
    const float rw = originalScaledAnchors.width;
    const float rh = originalScaledAnchors.height;
    const float aw = adWidthPercent;
    const float ah = adHeightPercent;
    const float centreX = rw / 2.0f - aw / 2.0f;
    const float centreY = rh / 2.0f - ah / 2.0f;
    switch (adAlignment) {
        case Pivot::TopLeft:
            return {0.0f, 0.0f};
        case Pivot::Top:
            return {0.0f, centreX};
        case Pivot::TopRight:
            return {0.0f, rw - aw};
        case Pivot::Left:
            return {centreY, 0.0f};
        case Pivot::Center:
            return {centreY, centreX};
        case Pivot::Right:
            return {centreY, rw - aw};
        case Pivot::BottomLeft:
            return {rh - ah, 0.0f};
        case Pivot::Bottom:
            return {rh - ah, centreX};
        case Pivot::BottomRight:
            return {rh - ah, rw - aw};
    }
    return {centreY, centreX};
}

void DisplaySquareGoogleBannerSelfPos::CaptureReservedRectangle() {
    // Cleared first, so an early return leaves UpdateBannerScaling with nothing to place.
    captured_ = false;
    if (!selfWidget || !targetScreenPanel) {
        Log::Warning("DisplaySquareGoogleBannerSelfPos has no widget or panel; no banner is placed");
        return;
    }
    const Vector2 clip = targetScreenPanel->ClipSize();
    scaledTargetScreenWidth = clip.x;
    scaledTargetScreenHeight = clip.y;
    if (!(scaledTargetScreenWidth > 0.0f) || !(scaledTargetScreenHeight > 0.0f)) {
        // why: an empty clip region would divide by zero and send a banner to nowhere.
        Log::Warning("DisplaySquareGoogleBannerSelfPos: the target panel has an empty clip region");
        return;
    }
    const WidgetAnchor& leftAnchor = selfWidget->LeftAnchor();
    const WidgetAnchor& topAnchor = selfWidget->TopAnchor();
    originalScaledAnchors.left = leftAnchor.relative + leftAnchor.absolute / scaledTargetScreenWidth;
    // Anchors count from the panel's bottom edge, while the stored top counts down from its top
    // edge. A relative 1 with an absolute of -100 on a panel 1000 high gives 1 - 0.9 = 0.1.
    originalScaledAnchors.top = 1.0f - (topAnchor.relative + topAnchor.absolute / scaledTargetScreenHeight);
    originalScaledAnchors.width = selfWidget->Width() / scaledTargetScreenWidth;
    originalScaledAnchors.height = selfWidget->Height() / scaledTargetScreenHeight;
    storedScreenPixelSize =
        Vector2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    dpi = static_cast<float>(JarLoader::GetDensity());
    captured_ = true;
}

void DisplaySquareGoogleBannerSelfPos::UpdateBannerScaling() {
    Widget* widget = selfWidget.Get();
    Panel* panel = targetScreenPanel.Get();
    if (!captured_ || !widget || !panel) return;
    const float screenWidth = storedScreenPixelSize.x;
    const float screenHeight = storedScreenPixelSize.y;
    if (!(screenWidth > 0.0f) || !(screenHeight > 0.0f)) return;

    // Panel fractions are multiplied by screen pixels, which relies on the panel spanning the
    // whole screen.
    const int availableWidth = RoundToInt(originalScaledAnchors.width * screenWidth);
    const int availableHeight = RoundToInt(originalScaledAnchors.height * screenHeight);
    const auto [dpWidth, dpHeight] = GetAdSize(availableWidth, availableHeight);
    // Converted back from the chosen dp size, so the widget takes the banner's size and not that
    // of the reserved space.
    const int pixelWidth = DpToPx(dpWidth);
    const int pixelHeight = DpToPx(dpHeight);
    const float widthPercent = static_cast<float>(pixelWidth) / screenWidth;
    const float heightPercent = static_cast<float>(pixelHeight) / screenHeight;
    const auto [topOffset, leftOffset] = GetPivotOffsets(widthPercent, heightPercent);
    const float left = std::fabs(originalScaledAnchors.left) + leftOffset;
    const float top = std::fabs(originalScaledAnchors.top) + topOffset;

    // The widget now covers exactly the banner.
    widget->LeftAnchor().Set(panel, left, 0.0f);
    widget->RightAnchor().Set(panel, widthPercent + left, 0.0f);
    // Flips back to bottom-based anchors: a top of 0.1 and a height of 0.2 put the bottom anchor
    // at 0.7 and the top anchor at 0.9.
    widget->BottomAnchor().Set(panel, 1.0f - (heightPercent + top), 0.0f);
    widget->TopAnchor().Set(panel, 1.0f - top, 0.0f);
    widget->ResetAnchors();
    widget->UpdateAnchors();

    Request request;
    request.width = dpWidth;
    request.height = dpHeight;
    // The manager expects dp from the screen's top-left corner. A left of 0.1 on a 1080 px wide
    // screen is 108 px, or 36 dp at density 480.
    request.xPos = PxToDp(RoundToInt(left * screenWidth));
    request.yPos = PxToDp(RoundToInt(top * screenHeight));
    // Recorded before the manager is looked up, so the request is kept even when no manager
    // exists.
    lastRequest_ = request;
    if (AdMob_Manager* manager = AdMob_Manager::instance.Get())
        manager->LoadBannerAd(request.width, request.height, request.xPos, request.yPos, true);
}

void DisplaySquareGoogleBannerSelfPos::Awake() {
    if (!selfWidget) selfWidget = GetObject().GetComponent<Widget>();
    // Must follow the widget lookup, because the capture gives up when either the widget or the
    // panel is unset; the panel gets no default here.
    CaptureReservedRectangle();
}

void DisplaySquareGoogleBannerSelfPos::OnEnable() { UpdateBannerScaling(); }

}  // namespace tr
