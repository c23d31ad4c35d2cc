#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Image.h"

namespace tr {

/// What a part of a sprite looks like once sampled: texels of mixed colour, plain opaque white
/// (the tint alone, no texture needed) or clear (nothing to draw).
enum class SpriteArea : std::uint8_t { Mixed, Plain, Clear };

/// One named picture in an atlas, in texels (y from the atlas's bottom row), with the borders
/// that stay unstretched when the sprite is drawn sliced.
struct SpriteInfo {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    /// The centre piece of the sliced sprite, with the texels around it that bilinear sampling
    /// at level 0 reads.
    SpriteArea centre = SpriteArea::Mixed;
    /// A rectangle inside the sprite, in atlas texel coordinates, where every bilinear sample at
    /// level 0 reads only plain or only clear texels; Mixed when the sprite has none worth cutting.
    SpriteArea inner = SpriteArea::Mixed;
    float innerLeft = 0.0f, innerBottom = 0.0f, innerRight = 0.0f, innerTop = 0.0f;
};

/// The UI's sprite sheet, drawn by code at start-up: white shapes (tinted by the widgets'
/// colours) for icons, stars, buttons, panels and bars. Names: "White", "Button", "Panel",
/// "Frame", "Bar", "Circle", "Ring", "Knob", "Star", "Star Outline", "Gas Station",
/// "Motorbike", "Arrow Left", "Arrow Right", "Arrow Up", "Arrow Down", "Check", "Cross",
/// "Lock", "Coin", "Pause", "Play", "Gradient".
class SpriteAtlas {
public:
    /// The game's atlas, generated on first use.
    static const SpriteAtlas& Default();

    const SpriteInfo* Find(std::string_view name) const;
    const Image& Texture() const { return image_; }
    std::vector<std::string> Names() const;

private:
    SpriteAtlas();
    Image image_;
    std::vector<SpriteInfo> sprites_;
};

}  // namespace tr
