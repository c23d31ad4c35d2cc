#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Vector3.h"
#include "platform/scene/Layers.h"

namespace tr {

/// Process-wide physics settings behind the Physics facade (read by the world every step).
struct PhysicsSettingsData {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = false;
    std::array<LayerMask, Layers::kCount> collisionMasks = [] {
        std::array<LayerMask, Layers::kCount> masks{};
        masks.fill(kAllLayers);
        return masks;
    }();
    int solverIterations = 6;
    float maxDepenetrationVelocity = 10.0f;
    /// Grows with every change of gravity or of the collision matrix.
    std::uint64_t version = 0;
};

const PhysicsSettingsData& PhysicsSettings();

}  // namespace tr
