#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"

namespace tr {

/// One coloured line segment in world space, metres.
struct DebugLine {
    Vector3 from;
    Vector3 to;
    Color color;
};

/// The physics debug view as line segments for the renderer: collider outlines (bodies yellow when
/// awake, grey asleep; static green; triggers cyan; triangle shapes only near the focus), wheel
/// rays (green grounded, red in the air) with the suspension force along the ground normal
/// (1 m per body weight share), and contact points with their normals (orange).
class PhysicsDebugDraw {
public:
    struct Options {
        /// Only shapes within this distance of `focus` are drawn, metres.
        Vector3 focus;
        float radius = 150.0f;
        /// Upper bound on the lines returned.
        std::size_t maxLines = 200000;
    };

    /// Whether the view is shown (the key toggle flips it). Each engine starts with it hidden.
    static bool Enabled();
    static void SetEnabled(bool enabled);
    static void Toggle() { SetEnabled(!Enabled()); }

    /// The lines of the current engine's world (empty without one).
    static std::vector<DebugLine> Collect(const Options& options);
    static void Collect(const Options& options, std::vector<DebugLine>& out);
};

}  // namespace tr
