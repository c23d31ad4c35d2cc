#pragma once

#include "platform/physics/WheelCollider.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

/// Makes the visible wheel of a car follow its suspension wheel: every frame its object goes where
/// the wheel centre is (down the suspension as far as it is extended), turned by the steering and
/// rolled by the wheel's spin. The visible wheel's own axes are the collider's: it rolls about X.
class WheelVisual : public Component {
public:
    Handle<WheelCollider> collider;

    void LateUpdate() override;
};

}  // namespace tr
