#pragma once

#include <optional>
#include <utility>

#include "platform/core/Vector2.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/ui/Widget.h"

namespace tr {

/// Sits on a UI widget that stands in for a 300 × 250 dp banner: on every enable it sizes the
/// widget for that banner at the screen's density, measures where the widget ended up and gives
/// the banner back its overlay level (ShowBannerAd(false)). Main thread only.
class DisplayGoogleBannerSelfPos : public Component {
public:
    static constexpr float kBaseDpi = 160.0f;
    static constexpr int kBannerWidthDp = 300;
    static constexpr int kBannerHeightDp = 250;

    /// The placeholder; the object's own widget unless the scene sets another.
    Handle<Widget> SelfWidget;
    /// Screen height, pixels (read on creation).
    float ScrHeight = 0.0f;
    /// Screen density, dots per inch (from the density query on creation).
    float ScrDPI = 0.0f;
    /// The widget's left and top anchor offsets as the scene set them (read on creation).
    Vector2 StoredAlignmentAnchors;
    /// Scale of the camera that draws the UI; our UI root maps its units straight to pixels, so 1.
    float anchorCameraOrthographicSize = 1.0f;

    /// Widget size in UI units for the banner: root adjustment × dp × (dpi ÷ 160) × orthographic
    /// size, rounded to an integer.
    static int ScaledSize(float pixelSizeAdjustment, int dp, float dpi, float orthographicSize);
    /// The widget's top-left corner in pixels from the screen's top-left corner, as last measured.
    const std::optional<std::pair<int, int>>& MeasuredTopLeft() const { return measuredTopLeft_; }

    void Awake() override;
    void OnEnable() override;

private:
    Routine Place();
    std::optional<std::pair<int, int>> measuredTopLeft_;
};

}  // namespace tr
