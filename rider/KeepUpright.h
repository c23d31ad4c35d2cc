#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace tr {

/// Holds its node at one world rotation whatever its parent does (a label or light on a bike).
class KeepUpright : public Component {
public:
    /// Euler angles of the held rotation, degrees.
    Vector3 KeepRot{0.0f, 180.0f, 90.0f};
    /// The held rotation, from KeepRot at creation.
    Quaternion WantedRot = Quaternion::Identity();

    void Awake() override { WantedRot = Quaternion::Euler(KeepRot); }
    void LateUpdate() override;
};

}  // namespace tr
