#pragma once

#include <algorithm>

#include "platform/core/Vector2.h"

namespace tr {

/// An axis-aligned rectangle by its four sides (UI units or pixels, y up).
struct UiRect {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;

    constexpr float Width() const { return right - left; }
    constexpr float Height() const { return top - bottom; }
    constexpr Vector2 Center() const { return {(left + right) * 0.5f, (bottom + top) * 0.5f}; }
    /// Inclusive of the left and bottom sides, exclusive of the right and top ones.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= left && p.x < right && p.y >= bottom && p.y < top;
    }
    /// The overlap (empty, with right ≤ left or top ≤ bottom, when there is none).
    static UiRect Intersect(const UiRect& a, const UiRect& b) {
        return {std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right),
                std::min(a.top, b.top)};
    }
    constexpr bool Empty() const { return right <= left || top <= bottom; }
};

}  // namespace tr
