/*
 * Draws the UI's sprites in code: nearly all are inside tests over a unit square, sampled into one
 * shared image. The constructor places a sprite, writes its texels, then searches those texels for
 * uniform areas and stores the result for Find. That order matters, because the search reads the
 * finished texels back. The sprites' colour is white throughout and alpha alone carries the shape,
 * which leaves the tint to the code that draws them. Default builds the atlas on its first call
 * and returns the same one afterwards.
 */
#include "platform/ui/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Log.h"

namespace tr {
namespace {

constexpr int kAtlasSize = 512;
constexpr int kSamples = 4;  // per axis, for smooth edges

/// A shape as an inside test over the sprite's unit square (u right, v up).
using Shape = std::function<bool(float u, float v)>;

// Clamping gives the nearest point of the rectangle spanned by the corner centres, so the distance
// test cuts only the corners. The radius may be at most half of either side, as std::clamp needs
// its lower bound not above the upper. It is in unit-square terms: 0.24 on the 32 by 16 Bar is
// 7.68 texels across and 3.84 up.
bool InRoundedRect(float u, float v, float x0, float y0, float x1, float y1, float radius) {
    const float cx = std::clamp(u, x0 + radius, x1 - radius);
    const float cy = std::clamp(v, y0 + radius, y1 - radius);
    if (u < x0 || u > x1 || v < y0 || v > y1) return false;
    const float dx = u - cx, dy = v - cy;
    return dx * dx + dy * dy <= radius * radius;
}

bool InCircle(float u, float v, float cx, float cy, float r) {
    return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r;
}

bool InRing(float u, float v, float cx, float cy, float outer, float inner) {
    return InCircle(u, v, cx, cy, outer) && !InCircle(u, v, cx, cy, inner);
}

// Projects the point onto the line and clamps t to the ends, which gives them round caps. The two
// ends must differ, or the division is by zero.
bool InSegment(float u, float v, float ax, float ay, float bx, float by, float halfWidth) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    const float px = ax + t * dx - u, py = ay + t * dy - v;
    return px * px + py * py <= halfWidth * halfWidth;
}

// Counts the edges crossed by a ray going right from the point; an odd count means inside,
// whichever way round the points run.
bool InPolygon(float u, float v, const std::vector<std::pair<float, float>>& points) {
    bool inside = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const auto [xi, yi] = points[i];
        const auto [xj, yj] = points[j];
        // The first test passes only edges whose ends lie on different sides of v, so yj - yi is
        // not zero.
        if ((yi > v) != (yj > v) && u < (xj - xi) * (v - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

std::vector<std::pair<float, float>> StarPoints(float cx, float cy, float outer, float inner) {
    std::vector<std::pair<float, float>> points;
    // Ten points 36 degrees apart, starting straight up; even ones use the outer radius, odd ones
    // the inner.
    for (int i = 0; i < 10; ++i) {
        const float angle = 3.14159265f * 0.5f + i * 3.14159265f / 5.0f;
        const float r = i % 2 == 0 ? outer : inner;
        points.emplace_back(cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    return points;
}

// Size and border are in texels, with the same border on all four sides, while the shape works in
// the unit square. Button's margin of 0.02 and radius of 0.28 make 19.2 of 64 texels, which its
// border of 20 covers.
struct Definition {
    const char* name;
    int width, height;
    int border;
    Shape shape;
};

// List order decides placement in the atlas. The star points are captured by value because the
// shapes outlive this call.
std::vector<Definition> Definitions() {
    const auto star = StarPoints(0.5f, 0.48f, 0.48f, 0.2f);
    const auto starInner = StarPoints(0.5f, 0.48f, 0.33f, 0.13f);
    return {
        {"White", 8, 8, 0, [](float, float) { return true; }},
        {"Button", 64, 64, 20,
         [](float u, float v) { return InRoundedRect(u, v, 0.02f, 0.02f, 0.98f, 0.98f, 0.28f); }},
        {"Panel", 64, 64, 14,
         [](float u, float v) { return InRoundedRect(u, v, 0.0f, 0.0f, 1.0f, 1.0f, 0.18f); }},
        {"Frame", 64, 64, 14,
         [](float u, float v) {
             // Cutting out the smaller rectangle leaves a band 0.07 wide, about 4.5 of 64 texels.
             return InRoundedRect(u, v, 0.0f, 0.0f, 1.0f, 1.0f, 0.18f) &&
                    !InRoundedRect(u, v, 0.07f, 0.07f, 0.93f, 0.93f, 0.12f);
         }},
        {"Bar", 32, 16, 7,
         [](float u, float v) { return InRoundedRect(u, v, 0.0f, 0.0f, 1.0f, 1.0f, 0.24f); }},
        {"Circle", 64, 64, 0, [](float u, float v) { return InCircle(u, v, 0.5f, 0.5f, 0.49f); }},
        {"Ring", 64, 64, 0, [](float u, float v) { return InRing(u, v, 0.5f, 0.5f, 0.49f, 0.38f); }},
        {"Knob", 64, 64, 0,
         [](float u, float v) {
             return InRing(u, v, 0.5f, 0.5f, 0.49f, 0.42f) || InCircle(u, v, 0.5f, 0.5f, 0.34f);
         }},
        {"Star", 64, 64, 0, [star](float u, float v) { return InPolygon(u, v, star); }},
        {"Star Outline", 64, 64, 0,
         [star, starInner](float u, float v) {
             return InPolygon(u, v, star) && !InPolygon(u, v, starInner);
         }},
        {"Gas Station", 64, 64, 0,
         [](float u, float v) {
             const bool body = InRoundedRect(u, v, 0.14f, 0.12f, 0.6f, 0.9f, 0.06f) &&
                               !InRoundedRect(u, v, 0.22f, 0.56f, 0.52f, 0.8f, 0.03f);
             const bool base = InRoundedRect(u, v, 0.06f, 0.04f, 0.68f, 0.14f, 0.03f);
             const bool hose = InSegment(u, v, 0.6f, 0.7f, 0.8f, 0.62f, 0.04f) ||
                               InSegment(u, v, 0.8f, 0.62f, 0.84f, 0.3f, 0.04f) ||
                               InSegment(u, v, 0.84f, 0.3f, 0.74f, 0.22f, 0.04f);
             const bool nozzle = InRoundedRect(u, v, 0.74f, 0.66f, 0.92f, 0.86f, 0.03f);
             return body || base || hose || nozzle;
         }},
        {"Motorbike", 64, 64, 0,
         [](float u, float v) {
             const bool wheels =
                 InRing(u, v, 0.2f, 0.28f, 0.18f, 0.11f) || InRing(u, v, 0.8f, 0.28f, 0.18f, 0.11f);
             const bool frame = InSegment(u, v, 0.2f, 0.28f, 0.45f, 0.5f, 0.04f) ||
                                InSegment(u, v, 0.45f, 0.5f, 0.8f, 0.28f, 0.04f) ||
                                InSegment(u, v, 0.8f, 0.28f, 0.68f, 0.7f, 0.035f) ||
                                InSegment(u, v, 0.6f, 0.72f, 0.76f, 0.72f, 0.035f);
             const bool tank = InPolygon(u, v, {{0.3f, 0.5f}, {0.62f, 0.5f}, {0.58f, 0.62f}, {0.34f, 0.6f}});
             const bool seat = InRoundedRect(u, v, 0.12f, 0.52f, 0.36f, 0.6f, 0.03f);
             return wheels || frame || tank || seat;
         }},
        {"Arrow Left", 64, 64, 0,
         [](float u, float v) {
             return InPolygon(u, v, {{0.15f, 0.5f}, {0.8f, 0.9f}, {0.8f, 0.1f}});
         }},
        {"Arrow Right", 64, 64, 0,
         [](float u, float v) {
             return InPolygon(u, v, {{0.85f, 0.5f}, {0.2f, 0.1f}, {0.2f, 0.9f}});
         }},
        {"Arrow Up", 64, 64, 0,
         [](float u, float v) {
             return InPolygon(u, v, {{0.5f, 0.85f}, {0.1f, 0.2f}, {0.9f, 0.2f}});
         }},
        {"Arrow Down", 64, 64, 0,
         [](float u, float v) {
             return InPolygon(u, v, {{0.5f, 0.15f}, {0.9f, 0.8f}, {0.1f, 0.8f}});
         }},
        {"Check", 64, 64, 0,
         [](float u, float v) {
             return InSegment(u, v, 0.15f, 0.5f, 0.4f, 0.22f, 0.08f) ||
                    InSegment(u, v, 0.4f, 0.22f, 0.86f, 0.8f, 0.08f);
         }},
        {"Cross", 64, 64, 0,
         [](float u, float v) {
             return InSegment(u, v, 0.18f, 0.18f, 0.82f, 0.82f, 0.08f) ||
                    InSegment(u, v, 0.18f, 0.82f, 0.82f, 0.18f, 0.08f);
         }},
        {"Lock", 64, 64, 0,
         [](float u, float v) {
             const bool shackle = v > 0.5f && InRing(u, v, 0.5f, 0.55f, 0.26f, 0.17f);
             // The ring above is cut off at v = 0.5. Its band at centre height runs from 0.5 -
             // 0.26 = 0.24 to 0.5 - 0.17 = 0.33, which is where the left strip stands to carry it
             // down into the body; the right strip mirrors it.
             const bool sides = InRoundedRect(u, v, 0.24f, 0.45f, 0.33f, 0.56f, 0.0f) ||
                                InRoundedRect(u, v, 0.67f, 0.45f, 0.76f, 0.56f, 0.0f);
             const bool body =
                 InRoundedRect(u, v, 0.14f, 0.05f, 0.86f, 0.5f, 0.06f) && !InCircle(u, v, 0.5f, 0.3f, 0.07f);
             return shackle || sides || body;
         }},
        {"Coin", 64, 64, 0,
         [](float u, float v) {
             return InRing(u, v, 0.5f, 0.5f, 0.49f, 0.42f) || InCircle(u, v, 0.5f, 0.5f, 0.36f);
         }},
        {"Pause", 64, 64, 0,
         [](float u, float v) {
             return InRoundedRect(u, v, 0.2f, 0.12f, 0.4f, 0.88f, 0.04f) ||
                    InRoundedRect(u, v, 0.6f, 0.12f, 0.8f, 0.88f, 0.04f);
         }},
        {"Play", 64, 64, 0,
         [](float u, float v) {
             return InPolygon(u, v, {{0.2f, 0.1f}, {0.88f, 0.5f}, {0.2f, 0.9f}});
         }},
    };
}

/// Plain or Clear when every texel of [x0, x1) × [y0, y1) is opaque white or fully clear.
SpriteArea AreaOf(const Image& image, int x0, int y0, int x1, int y1) {
    // Without this an empty area would leave both flags true and count as Plain.
    if (x0 >= x1 || y0 >= y1) return SpriteArea::Mixed;
    bool plain = true, clear = true;
    for (int y = y0; y < y1 && (plain || clear); ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = image.At(x, y);
            plain = plain && p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255;
            clear = clear && p[3] == 0;
        }
    }
    return plain ? SpriteArea::Plain : clear ? SpriteArea::Clear : SpriteArea::Mixed;
}

/// Finds the sprite's uniform parts: the sliced centre, and a rectangle grown from the middle.
void FindUniformAreas(const Image& image, SpriteInfo& info) {
    // note: a level-0 bilinear sample at texel coordinate t reads texels floor(t - 0.5) and the
    // one after it, so texels [a, b) serve every sample in [a + 0.5, b - 0.5]; the areas keep to
    // whole texels one in from that.
    const bool sliced = info.borderLeft + info.borderRight + info.borderBottom + info.borderTop > 0;
    // Samples at the centre's edges also read the texel just outside, so one more texel on each
    // side must match. With a border of 14 on 64, coordinates 14 to 50 read texels 13 to 50.
    if (sliced && info.width > info.borderLeft + info.borderRight &&
        info.height > info.borderBottom + info.borderTop)
        info.centre =
            AreaOf(image, info.x + info.borderLeft - 1, info.y + info.borderBottom - 1,
                   info.x + info.width - info.borderRight + 1, info.y + info.height - info.borderTop + 1);
    int x0 = info.x + info.width / 2 - 1, x1 = x0 + 2;
    int y0 = info.y + info.height / 2 - 1, y1 = y0 + 2;
    const SpriteArea kind = AreaOf(image, x0, y0, x1, y1);
    if (kind == SpriteArea::Mixed) return;
    // Each round tries to widen every side by one strip, testing only the new texels, until no
    // side can move. The result depends on the order of the sides and need not be the largest
    // uniform rectangle.
    for (bool grew = true; grew;) {
        grew = false;
        if (x0 > info.x && AreaOf(image, x0 - 1, y0, x0, y1) == kind) --x0, grew = true;
        if (x1 < info.x + info.width && AreaOf(image, x1, y0, x1 + 1, y1) == kind) ++x1, grew = true;
        if (y0 > info.y && AreaOf(image, x0, y0 - 1, x1, y0) == kind) --y0, grew = true;
        if (y1 < info.y + info.height && AreaOf(image, x0, y1, x1, y1 + 1) == kind) ++y1, grew = true;
    }
    // Too small to be worth the extra pieces.
    if (x1 - x0 < 6 || y1 - y0 < 6) return;
    // At the sprite's own edge the drawn coordinates stop half a texel in, where the texel
    // beyond is read with no weight.
    info.inner = kind;
    // White, placed at x = 1, is uniform to its edges and gets 1.5 to 8.5, the same range
    // Sprite::Fill draws, so when magnified no textured piece remains. An area of texels 20 to 39
    // inside a larger sprite would give 21 to 39.
    info.innerLeft = x0 == info.x ? x0 + 0.5f : x0 + 1.0f;
    info.innerBottom = y0 == info.y ? y0 + 0.5f : y0 + 1.0f;
    info.innerRight = x1 == info.x + info.width ? x1 - 0.5f : x1 - 1.0f;
    info.innerTop = y1 == info.y + info.height ? y1 - 0.5f : y1 - 1.0f;
}

}  // namespace

const SpriteAtlas& SpriteAtlas::Default() {
    static const SpriteAtlas atlas;
    return atlas;
}

SpriteAtlas::SpriteAtlas() : image_(kAtlasSize, kAtlasSize) {
    image_.name = "ui sprites";
    int shelfX = 1, shelfY = 1, shelfHeight = 0;
    // Fills shelves from left to right, with two texels between neighbours. Star ends the first
    // shelf at x = 441; the next sprite would need 507 + 65 texels, so it opens a shelf at y = 1 +
    // 64 + 2 = 67. False means the sprite runs past the image's height, though the cursor has
    // already moved.
    auto place = [&](int width, int height, int& x, int& y) {
        if (shelfX + width + 1 > kAtlasSize) {
            shelfX = 1;
            shelfY += shelfHeight + 2;
            shelfHeight = 0;
        }
        x = shelfX;
        y = shelfY;
        shelfX += width + 2;
        shelfHeight = std::max(shelfHeight, height);
        return y + height <= kAtlasSize;
    };
    for (const Definition& definition : Definitions()) {
        SpriteInfo info;
        info.name = definition.name;
        info.width = definition.width;
        info.height = definition.height;
        info.borderLeft = info.borderRight = info.borderBottom = info.borderTop = definition.border;
        if (!place(info.width, info.height, info.x, info.y)) {
            Log::Errorf("SpriteAtlas: no room for \"{}\"", info.name);
            continue;
        }
        for (int py = 0; py < info.height; ++py) {
            for (int px = 0; px < info.width; ++px) {
                int inside = 0;
                for (int sy = 0; sy < kSamples; ++sy) {
                    for (int sx = 0; sx < kSamples; ++sx) {
                        const float u = (px + (sx + 0.5f) / kSamples) / info.width;
                        const float v = (py + (sy + 0.5f) / kSamples) / info.height;
                        if (definition.shape(u, v)) ++inside;
                    }
                }
                std::uint8_t* p = image_.At(info.x + px, info.y + py);
                // Clear texels are white too, so that blending between texels at an edge changes
                // alpha but does not darken the colour.
                p[0] = p[1] = p[2] = 255;
                // 8 of 16 samples inside give 127, all 16 give 255.
                p[3] = static_cast<std::uint8_t>(inside * 255 / (kSamples * kSamples));
            }
        }
        FindUniformAreas(image_, info);
        sprites_.push_back(info);
    }
    // A vertical ramp from clear (bottom) to opaque (top), for shades and fades.
    SpriteInfo gradient{"Gradient", 0, 0, 8, 64};
    if (place(gradient.width, gradient.height, gradient.x, gradient.y)) {
        for (int py = 0; py < gradient.height; ++py) {
            for (int px = 0; px < gradient.width; ++px) {
                std::uint8_t* p = image_.At(gradient.x + px, gradient.y + py);
                p[0] = p[1] = p[2] = 255;
                // Dividing by height - 1 makes the ramp reach both ends exactly: row 0 gives 0,
                // row 32 gives 129 and row 63 gives 255.
                p[3] = static_cast<std::uint8_t>(py * 255 / (gradient.height - 1));
            }
        }
        // The two middle rows have alpha 125 and 129, so the search stops at once and the gradient
        // keeps its texture.
        FindUniformAreas(image_, gradient);
        sprites_.push_back(gradient);
    }
    image_.Touch();
}

const SpriteInfo* SpriteAtlas::Find(std::string_view name) const {
    // Names must match exactly, case included. The result points into sprites_, so it holds only
    // while that list is not changed.
    for (const SpriteInfo& sprite : sprites_) {
        if (sprite.name == name) return &sprite;
    }
    return nullptr;
}

// Lists names in placement order; sprites that found no room are absent.
std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> names;
    for (const SpriteInfo& sprite : sprites_)
        names.push_back(sprite.name);
    return names;
}

}  // namespace tr
