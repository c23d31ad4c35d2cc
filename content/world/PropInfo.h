#pragma once

#include "content/world/MapBlueprint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// A loose prop: what it is and its mass once hit. It stays frozen where it was placed until
/// something hits it.
class PropInfo : public Component {
public:
    PropKind Kind = PropKind::Cone;
    /// kg.
    float Mass = 5.0f;
    bool FrozenUntilHit = true;

    /// Puts the prop's body to sleep, so that it rests where it was placed until it is hit.
    void Start() override {
        if (Rigidbody* body = GetObject().GetComponent<Rigidbody>(); body && FrozenUntilHit) body->Sleep();
    }
};

}  // namespace tr
