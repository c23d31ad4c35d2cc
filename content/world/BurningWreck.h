#pragma once

#include <string>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// A burnt-out car by the road with a fire on it: a heavy box body, its dark shell, and the fire
/// (the scene's "Explosion" emitter), which stays pointing up whatever the wreck does once the
/// player knocks it and which is started again every two seconds. The caller makes the wreck a
/// frozen prop like the others.
class BurningWreck {
public:
    /// A wreck stands at least this far from the map's spawn point, metres.
    static constexpr float kSpawnClearance = 30.0f;
    /// kg.
    static constexpr float kMass = 900.0f;
    /// Width, height and length of the body, metres.
    static constexpr Vector3 kSize{1.8f, 1.2f, 4.2f};

    static SceneObject& Make(Scene& scene, const std::string& name, Transform* parent, const Vector3& base,
                             const Quaternion& rotation);
};

}  // namespace tr
