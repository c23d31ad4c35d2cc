#pragma once

#include <cstdint>
#include <memory>

#include "platform/render/Mesh.h"

namespace tr {

/// The sky's own geometry, made once by the renderer and drawn behind everything else:
/// - a dome of directions (a unit sphere) whose vertices carry the sky's colour;
/// - a deck of low-poly cloud puffs over a square of `kCloudPeriod` metres that repeats in every
///   direction: each puff is a few flattened, faceted lumps, white on top and greyer below, and
///   every vertex's UV holds its puff's centre (x, z), so that the renderer can move whole puffs
///   with the wind and wrap them round the camera one by one.
class SkyMeshes {
public:
    /// Side of the square the clouds repeat over, metres.
    static constexpr float kCloudPeriod = 9000.0f;
    /// Height of the cloud deck above the ground, metres.
    static constexpr float kCloudHeight = 650.0f;

    static std::shared_ptr<Mesh> Dome();
    /// Puffs for a sky `coverage` 0..1 covered (none at 0); the same seed gives the same sky.
    static std::shared_ptr<Mesh> Clouds(float coverage, std::uint32_t seed);
};

}  // namespace tr
