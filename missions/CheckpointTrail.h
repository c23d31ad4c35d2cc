#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// One checkpoint gate of a course: the player passing it counts it with the mission manager,
/// hides it and activates the next one.
class CheckpointTrail : public Component {
public:
    /// The gate to activate after this one; empty for the last.
    Handle<SceneObject> nextCheckpoint;

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace tr
