#pragma once

#include "platform/core/Vector3.h"

namespace tr {

class Transform;

/// Analytic two-bone inverse kinematics (shoulder–elbow–wrist, hip–knee–ankle).
class TwoBoneIK {
public:
    /// Turns `upper` and `lower` so that `end`'s origin reaches `target` (world space, metres),
    /// or points straight at it when it is out of reach. The middle joint bends towards
    /// `poleDirection` (world space; zero keeps the limb's current bend). Bone lengths are taken
    /// from the current pose and kept; `end` keeps its rotation relative to `lower`.
    static void Solve(Transform& upper, Transform& lower, const Transform& end, const Vector3& target,
                      const Vector3& poleDirection);
};

}  // namespace tr
