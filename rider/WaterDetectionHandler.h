#pragma once

#include "platform/scene/Component.h"

namespace tr {

/// On the main camera: whether the camera is inside a trigger tagged "Water" (the camera shows
/// the underwater overlay then).
class WaterDetectionHandler : public Component {
public:
    bool IsInWater = false;

    void ResetState() { IsInWater = false; }

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace tr
