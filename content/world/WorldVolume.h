#pragma once

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace tr {

/// The shape of a generated world volume, for the physics layer to give it a collider: a box of
/// `Size` (metres, full extents) centred on the object and turned with it, or a wedge rising along
/// the object's forward axis from its low end at the object's position.
class WorldVolume : public Component {
public:
    /// Full size, metres: width (x), height (y), length (z).
    Vector3 Size = Vector3::One();
    /// A trigger volume (water, sand, mission triggers, checkpoints) rather than a solid.
    bool IsTrigger = true;
    /// A ramp wedge rather than a box.
    bool IsWedge = false;
};

}  // namespace tr
