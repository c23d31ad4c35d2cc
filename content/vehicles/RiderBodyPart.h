#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace tr {

/// One bone of the rider: the animator moves its object, and the crash turns it into a ragdoll
/// body with a capsule of these dimensions along the bone's local Y axis (from the joint out).
class RiderBodyPart : public Component {
public:
    /// Bone mass for the ragdoll, kg (> 0).
    float mass = 5.0f;
    /// Capsule radius, metres.
    float radius = 0.06f;
    /// Bone length from its joint, metres.
    float length = 0.3f;
};

}  // namespace tr
