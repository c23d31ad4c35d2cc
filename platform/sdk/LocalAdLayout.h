#pragma once

#include "platform/sdk/AdsSdk.h"
#include "platform/sdk/LocalAdsView.h"

namespace tr {

/// Where the desktop ads SDK puts its creatives. Pure arithmetic on the screen size in pixels and
/// the density in dots per inch (a density ≤ 0 counts as 160, where one dp is one pixel).
class LocalAdLayout {
public:
    /// Side of the overlays' close control, dp.
    static constexpr int kCloseControlDp = 40;

    /// dp → pixels.
    static float DpToPixels(float dp, float dpi);
    /// Pixel size of a banner: a smart banner spans the screen width and is 50 dp high.
    static float BannerWidth(AdSize size, float screenWidth, float dpi);
    static float BannerHeight(AdSize size, float dpi);
    /// A banner at a position code: Top and Bottom are centred horizontally, Center on both axes.
    static AdPixelRect BannerAt(AdSize size, AdPosition position, float screenWidth, float screenHeight,
                                float dpi);
    /// A banner whose top-left corner is at (x, y) dp.
    static AdPixelRect BannerAt(AdSize size, int x, int y, float screenWidth, float dpi);
    /// The close control of a full-window creative: a square in the top-right corner.
    static AdPixelRect CloseControl(float screenWidth, float dpi);
};

}  // namespace tr
