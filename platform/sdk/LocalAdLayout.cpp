/*
 * Computes pixel rectangles for banners and the close control from a screen size and a density.
 * Every size given in dp passes through DpToPixels, and both BannerAt overloads take their size
 * from BannerWidth and BannerHeight, so they agree on it. Results have their origin at the top
 * left with y growing downwards. No state is kept between calls.
 */
#include "platform/sdk/LocalAdLayout.h"

namespace tr {
namespace {
// The comparison is also false for NaN, so an unusable density of that kind falls back to 160 as
// well.
float Density(float dpi) { return dpi > 0.0f ? dpi : 160.0f; }
}  // namespace

// At 320 dpi, 50 dp become 50 * 320 / 160 = 100 pixels.
float LocalAdLayout::DpToPixels(float dp, float dpi) { return dp * Density(dpi) / 160.0f; }

float LocalAdLayout::BannerWidth(AdSize size, float screenWidth, float dpi) {
    return size.smart ? screenWidth : DpToPixels(static_cast<float>(size.width), dpi);
}

float LocalAdLayout::BannerHeight(AdSize size, float dpi) {
    return DpToPixels(static_cast<float>(size.smart ? AdSize::kSmartBannerHeight : size.height), dpi);
}

AdPixelRect LocalAdLayout::BannerAt(AdSize size, AdPosition position, float screenWidth, float screenHeight,
                                    float dpi) {
    AdPixelRect rect;
    rect.width = BannerWidth(size, screenWidth, dpi);
    rect.height = BannerHeight(size, dpi);
    const float centreX = (screenWidth - rect.width) * 0.5f;
    const float right = screenWidth - rect.width;
    const float bottom = screenHeight - rect.height;
    switch (position) {
        case AdPosition::Top:
            rect.x = centreX;
            break;
        case AdPosition::Bottom:
            rect.x = centreX;
            rect.y = bottom;
            break;
        case AdPosition::TopLeft:
            // Keeps the x and y that AdPixelRect starts with, as Top does for y and BottomLeft for
            // x.
            break;
        case AdPosition::TopRight:
            rect.x = right;
            break;
        case AdPosition::BottomLeft:
            rect.y = bottom;
            break;
        case AdPosition::BottomRight:
            rect.x = right;
            rect.y = bottom;
            break;
        case AdPosition::Center:
            rect.x = centreX;
            rect.y = (screenHeight - rect.height) * 0.5f;
            break;
    }
    return rect;
}

AdPixelRect LocalAdLayout::BannerAt(AdSize size, int x, int y, float screenWidth, float dpi) {
    AdPixelRect rect;
    rect.width = BannerWidth(size, screenWidth, dpi);
    rect.height = BannerHeight(size, dpi);
    rect.x = DpToPixels(static_cast<float>(x), dpi);
    rect.y = DpToPixels(static_cast<float>(y), dpi);
    return rect;
}

AdPixelRect LocalAdLayout::CloseControl(float screenWidth, float dpi) {
    const float side = DpToPixels(static_cast<float>(kCloseControlDp), dpi);
    // The gap to the screen edges scales with the control: at 160 dpi the side is 40 and the
    // margin 10, so on a screen 1000 pixels wide x is 950 and y is 10.
    const float margin = side * 0.25f;
    return AdPixelRect{screenWidth - side - margin, margin, side, side};
}

}  // namespace tr
