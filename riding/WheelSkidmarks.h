#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class SkidMarks;
class WheelCollider;

/// Lays tyre marks where the physics wheel on its object slides: while enabled and grounded, a
/// mark per physics step whose opacity follows the slip. Disabled, it draws nothing (and the next
/// mark starts a new strip). The marks go into one world-space SkidMarks object of the scene,
/// made on first use.
class WheelSkidmarks : public Component {
public:
    /// Slip below which the tyre leaves no mark (sideways radians, forward ratio).
    float minSideSlip = 0.15f;
    float minForwardSlip = 0.3f;

    void OnDisable() override;
    void FixedUpdate() override;

private:
    SkidMarks* Marks();

    Handle<SkidMarks> marks_;
    int lastIndex_ = -1;
};

}  // namespace tr
