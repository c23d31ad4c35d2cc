#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// Activates the traffic manager's object when the scene starts.
class HelperTrafficManager : public Component {
public:
    /// The traffic manager's object.
    Handle<SceneObject> tfm;

    void Start() override;
};

}  // namespace tr
