#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// A checkpoint gate of a generated course: its place in the chain and the gate to activate after
/// it (empty for the last). Only the first gate of a course starts active.
class CheckpointLink : public Component {
public:
    /// 0 for the first gate.
    int Index = 0;
    Handle<SceneObject> NextCheckpoint;
};

}  // namespace tr
