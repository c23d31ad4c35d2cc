#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "ads/AnchorStore.h"
#include "ads/BannerSizeType.h"
#include "platform/core/Vector2.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Widget.h"

namespace tr {

/// Sits on a UI widget that reserves a rectangle for a banner advert: chooses a banner size that
/// fits the rectangle, places it inside by `adAlignment`, re-anchors the widget to cover exactly
/// the banner, and asks the advert manager for that banner at that place (dp from the screen's
/// top-left corner). Runs whenever the component is enabled. Main thread only.
class DisplaySquareGoogleBannerSelfPos : public Component {
public:
    /// Density assumed when the query answers nothing usable, dots per inch (1 dp = 1 pixel).
    static constexpr float kBaseDpi = 160.0f;

    /// The reserved rectangle; the object's own widget unless the scene sets another.
    Handle<Widget> selfWidget;
    /// The full-screen panel the anchors refer to.
    Handle<Panel> targetScreenPanel;
    /// Screen density, dots per inch, from the density query on creation; ≤ 0 becomes 160 at
    /// first use.
    float dpi = 0.0f;
    /// The panel's clip size, UI units (read on creation).
    float scaledTargetScreenWidth = 0.0f;
    float scaledTargetScreenHeight = 0.0f;
    /// Screen width and height, pixels (read on creation).
    Vector2 storedScreenPixelSize;
    /// The reserved rectangle as fractions of the panel (computed on creation).
    AnchorStore originalScaledAnchors;
    /// Where a smaller banner sits inside the rectangle.
    Pivot adAlignment = Pivot::Center;
    BannerSizeType bannerSizeType = BannerSizeType::LargestStandardBannerWhichFits;
    /// Falls back to a banner of the rectangle's own size when a forced size does not fit.
    bool fallbackToDynamicIfNoFit = true;

    /// The last banner asked for: dp width, height, x and y.
    struct Request {
        int width = 0;
        int height = 0;
        int xPos = 0;
        int yPos = 0;
    };

    /// pixels × 160 ÷ dpi; the int form rounds to the nearest integer (halves to even).
    float PxToDp(float pixels);
    int PxToDp(int pixels);
    /// dpi × dp ÷ 160; the int form rounds likewise.
    float DpToPx(float dp);
    int DpToPx(int dp);
    /// The banner size (dp width, dp height) for an available rectangle in pixels; a dynamic
    /// answer because nothing fitted makes the component dynamic from then on.
    std::pair<int, int> GetAdSize(int availablePixelWidth, int availablePixelHeight);
    /// (top offset, left offset) of a banner of this size (fractions of the screen) inside the
    /// reserved rectangle, by `adAlignment`.
    std::pair<float, float> GetPivotOffsets(float adWidthPercent, float adHeightPercent) const;
    /// Reads the reserved rectangle, the screen size and the density (done on creation).
    void CaptureReservedRectangle();
    /// Places the widget and requests the banner.
    void UpdateBannerScaling();
    /// The last request made; empty before the first.
    const std::optional<Request>& LastRequest() const { return lastRequest_; }

    void Awake() override;
    void OnEnable() override;

private:
    void FixDpi();
    bool captured_ = false;
    std::optional<Request> lastRequest_;
};

}  // namespace tr
