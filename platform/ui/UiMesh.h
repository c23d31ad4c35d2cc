#pragma once

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Image.h"

namespace tr {

/// One textured rectangle a widget draws, in the widget's own units around its pivot (before
/// its scale), with texture coordinates in texels of `texture` (v counts from the bottom row).
struct UiQuad {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;  // left, bottom, right, top
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;  // texels at (x0, y0) and (x1, y1)
    /// Straight colour; the root multiplies its alpha by the widget's final alpha.
    Color color = Color::White();
    /// Null draws plain colour.
    const Image* texture = nullptr;
};

/// What a widget's Fill writes into; the root turns it into window pixels.
struct UiMesh {
    std::vector<UiQuad> quads;
    void Clear() { quads.clear(); }
    void Add(const UiQuad& quad) { quads.push_back(quad); }
};

/// Facts about the frame a widget fills for.
struct UiFillContext {
    /// Window pixels per unit of the widget's own space (root scale × the widget's scale).
    float pixelsPerUnit = 1.0f;
    /// The same along the axis where it is smaller (the widget may be scaled unevenly).
    float minPixelsPerUnit = 1.0f;
};

}  // namespace tr
