#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Image.h"

namespace tr {

/// One corner of a UI triangle, in window pixels with the origin at the bottom-left corner and
/// y up. `u, v` in [0, 1] address the command's texture (v = 0 is its bottom row).
struct UiVertex {
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    /// Straight (not premultiplied) colour, 0xAABBGGRR: r in the lowest byte.
    std::uint32_t rgba = 0xFFFFFFFFu;
};

/// A run of triangles that share one texture and one clip rectangle.
struct UiDrawCommand {
    /// Null draws plain vertex colour. The image must outlive the frame's drawing.
    const Image* texture = nullptr;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    /// Scissor rectangle in window pixels (bottom-left origin); used when `clip` is true.
    bool clip = false;
    int clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
};

/// What the UI toolkit hands the renderer each frame: triangles in draw order (back to front),
/// drawn after the 3D scene with alpha blending and no depth test.
struct UiDrawList {
    int targetWidth = 0;  // window pixels the list was laid out for
    int targetHeight = 0;
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiDrawCommand> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

}  // namespace tr
