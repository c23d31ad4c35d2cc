#pragma once

#include <vector>

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class SceneObject;

/// The showroom camera of a menu: orbits the vehicle on display slowly (6 degrees per second of
/// game time, counter-clockwise seen from above) and turns further when the player swipes
/// sideways with one finger. A swipe of less than 0.2 per frame is ignored, and so is every
/// touch that started on a UI element (a menu button), for as long as that finger stays down.
class CameraRotate : public Component {
public:
    /// Orbit speed, degrees per second of game time.
    static constexpr float kOrbitDegreesPerSecond = 6.0f;
    /// Horizontal swipe per frame (clamped to −1…1) below which nothing turns.
    static constexpr float kSwipeThreshold = 0.2f;

    /// The object orbited.
    Handle<SceneObject> target;
    // note: `_smoothness` and `_cameraOffset` keep the names the menu scenes know them by; kept on purpose.
    /// Interpolation factor of a swipe step, 0…1.
    float _smoothness = 0.5f;
    /// Camera position relative to the target: recorded when the scene starts, turned by swipes.
    Vector3 _cameraOffset = Vector3::Zero();
    /// Degrees per unit of swipe.
    float rotationSpeedTouch = 5.0f;
    /// A touch is on a UI element: swipes are ignored this frame.
    bool dragging = false;

    void Start() override;
    void LateUpdate() override;

private:
    /// Fingers whose touch began over the UI; they never turn the camera.
    std::vector<int> uiFingers_;
};

}  // namespace tr
