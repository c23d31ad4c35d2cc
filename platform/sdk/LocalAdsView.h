#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tr {

/// A rectangle on the screen in pixels, from the top-left corner, y down.
struct AdPixelRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool Contains(float px, float py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
};

/// One banner the desktop ads SDK has on screen.
struct LocalBannerCreative {
    int id = 0;
    AdPixelRect rect;
    /// The request was personalised ("npa" 0).
    bool personalised = true;
    /// The size as the SDK names it ("SmartBanner", "320x50").
    std::string sizeName;
};

/// A full-window interstitial or rewarded advert on screen.
struct LocalOverlayCreative {
    enum class Kind : unsigned char { Interstitial, Rewarded };
    Kind kind = Kind::Interstitial;
    /// Real seconds until the countdown completes (0 once it has).
    float secondsLeft = 0.0f;
    /// The close control works now (an interstitial after its countdown; a rewarded advert always).
    bool canClose = false;
    /// A rewarded advert's countdown completed and the reward was paid.
    bool rewardEarned = false;
    bool personalised = true;
    /// The close control, pixels.
    AdPixelRect closeControl;
};

/// What the desktop ads SDK wants drawn this frame, from the bottom up: banners, then the overlay,
/// then the mediation test suite page.
struct LocalAdsView {
    std::vector<LocalBannerCreative> banners;
    std::optional<LocalOverlayCreative> overlay;
    bool testSuiteOpen = false;
    /// Adapter names with their state, for the test suite page ("name: Ready").
    std::vector<std::string> adapterLines;
    /// Every advert unit asked for with its last load's result, for the same page
    /// ("rewarded <unit id>: loaded", "banner <unit id>: failed: <message>").
    std::vector<std::string> unitLines;
    /// The test suite's close control, pixels.
    AdPixelRect testSuiteClose;
};

}  // namespace tr
