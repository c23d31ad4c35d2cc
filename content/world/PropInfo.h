#pragma once

#include "content/world/MapBlueprint.h"
#include "platform/scene/Component.h"

namespace tr {

/// A loose prop: what it is and its mass once hit. It stays frozen where it was placed until
/// something hits it.
class PropInfo : public Component {
public:
    PropKind Kind = PropKind::Cone;
    /// kg.
    float Mass = 5.0f;
    bool FrozenUntilHit = true;
};

}  // namespace tr
