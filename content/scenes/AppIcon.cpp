/*
 * Paints the icon one pixel at a time from distance formulas. For each pixel DrawAppIcon works out
 * how far it lies from the edge of a shape, Cover turns that into a coverage from 0 to 1, and
 * Blend lays the colour over what is there. The shapes go from back to front, so the order of the
 * Blend calls decides what hides what.
 */
#include "content/scenes/AppIcon.h"

#include <algorithm>
#include <cmath>

namespace tr {
namespace {

struct Rgba {
    float r, g, b, a;
};

/// Coverage of a shape edge at signed distance `d` (pixels, negative inside).
float Cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// Mixes by alpha times coverage and rounds to the nearest byte. White at coverage 0.5 over opaque
// black gives 0.5 * 255 = 127.5, stored as 128, and the alpha stays 255. Colour parts and coverage
// must lie in 0 to 1, or the result may not fit a byte.
void Blend(std::uint8_t* pixel, const Rgba& colour, float coverage) {
    const float a = colour.a * coverage;
    const float channels[3] = {colour.r, colour.g, colour.b};
    for (int c = 0; c < 3; ++c) {
        const float under = static_cast<float>(pixel[c]) / 255.0f;
        pixel[c] = static_cast<std::uint8_t>(std::lround((channels[c] * a + under * (1.0f - a)) * 255.0f));
    }
    const float alpha = static_cast<float>(pixel[3]) / 255.0f;
    pixel[3] = static_cast<std::uint8_t>(std::lround((a + alpha * (1.0f - a)) * 255.0f));
}

}  // namespace

Image DrawAppIcon(int side) {
    side = std::clamp(side, 16, 1024);
    Image icon(side, side);
    icon.name = "App Icon";
    const float s = static_cast<float>(side);
    const float half = s / 2.0f;
    const float corner = s * 0.18f;
    const Rgba tile{0.07f, 0.11f, 0.22f, 1.0f};
    const Rgba ring{1.0f, 0.55f, 0.12f, 1.0f};
    const Rgba tyre{0.05f, 0.05f, 0.06f, 1.0f};
    const Rgba rim{0.92f, 0.94f, 0.98f, 1.0f};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Measured from the pixel's centre, hence the half, with the origin in the middle of
            // the icon.
            const float px = static_cast<float>(x) + 0.5f - half;
            const float py = static_cast<float>(y) + 0.5f - half;
            std::uint8_t* pixel = icon.At(x, y);
            // The rounded tile.
            const float qx = std::max(std::abs(px) - (half - corner), 0.0f);
            // Only the part beyond the straight stretch counts. At side 100 the corner radius is
            // 18 and the stretch ends at 32, so the edge at 50 gives 18 - 18 = 0, right on the
            // outline.
            const float qy = std::max(std::abs(py) - (half - corner), 0.0f);
            Blend(pixel, tile, Cover(std::hypot(qx, qy) - corner));
            // The ring of the wrapped world.
            const float r = std::hypot(px, py);
            // A band around a circle: at side 100 the radius is 30 and the half width 5, so it
            // covers 25 to 35.
            Blend(pixel, ring, Cover(std::abs(r - s * 0.30f) - s * 0.05f));
            // The wheel on top of the ring, upper right.
            const float wx = px - s * 0.21f;
            const float wy = py - s * 0.21f;
            // An offset of 0.21 on both axes is about 0.297 from the middle, which puts the hub
            // almost on the ring's 0.30 centre line.
            const float w = std::hypot(wx, wy);
            Blend(pixel, tyre, Cover(w - s * 0.16f));
            Blend(pixel, rim, Cover(std::abs(w - s * 0.10f) - s * 0.018f));
            Blend(pixel, rim, Cover(w - s * 0.03f));
        }
    }
    icon.Touch();
    return icon;
}

}  // namespace tr
