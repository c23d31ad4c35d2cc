#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tr {

/// A picture in memory: 8-bit RGBA, rows bottom to top (the first row is the bottom one, as
/// textures are sampled), tightly packed. Decoded downloads, the sprite and glyph atlases and
/// screenshots all use it; the renderer uploads it and re-uploads whenever `version` changes.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
    /// Bumped by whoever changes the pixels, so that GPU copies know to refresh.
    std::uint64_t version = 0;
    /// For log lines and debugging.
    std::string name;

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}

    bool Empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* At(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* At(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    }
    void Touch() { ++version; }
};

}  // namespace tr
