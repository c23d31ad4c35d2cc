#pragma once

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"

namespace tr {

/// Lines drawn over the scene for debugging (rays, wheel contacts, lane paths). A line with
/// duration 0 shows in the next rendered frame only; longer ones stay for that many seconds of
/// game time. At most kMaxLines are kept; extra ones are dropped.
class DebugLines {
public:
    struct Line {
        Vector3 from;
        Vector3 to;
        Color color;
        /// Game time after which the line is dropped.
        double expiresAt = 0.0;
    };

    static constexpr std::size_t kMaxLines = 65536;

    static void Draw(const Vector3& from, const Vector3& to, const Color& color = Color::White(),
                     float durationSeconds = 0.0f);
    /// A ray from `origin` along `direction` (its length is the line's length).
    static void Ray(const Vector3& origin, const Vector3& direction, const Color& color = Color::White(),
                    float durationSeconds = 0.0f) {
        Draw(origin, origin + direction, color, durationSeconds);
    }
    static const std::vector<Line>& Lines();
    /// Renderer side, after a frame is drawn: drops the lines whose time is over.
    static void ExpireDrawn();
    static void Clear();
};

}  // namespace tr
