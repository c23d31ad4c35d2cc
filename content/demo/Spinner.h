#pragma once

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace tr {

/// Turns its object about a local axis at a steady rate (degrees per second of game time).
class Spinner : public Component {
public:
    Vector3 axis = Vector3::Up();
    float degreesPerSecond = 30.0f;
    void Update() override;
};

}  // namespace tr
