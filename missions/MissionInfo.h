#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// What a designer may note on a course: its time, its number of checkpoints and its start. It
/// has no behaviour; the trigger's own values are the ones the mission uses.
class MissionInfo : public Component {
public:
    /// Seconds.
    float seconds = 0.0f;
    int checkpointCount = 0;
    Handle<SceneObject> spawnPosition;
};

}  // namespace tr
