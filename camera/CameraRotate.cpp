#include "camera/CameraRotate.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace tr {
namespace {

// Spherical interpolation of two points taken as vectors from the world origin: the direction
// turns along the great circle, the length goes linearly. Falls back to a straight line when
// either is (nearly) zero or they point the same way or opposite ways.
Vector3 SlerpPoints(const Vector3& from, const Vector3& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float fromLength = from.Magnitude();
    float toLength = to.Magnitude();
    if (fromLength < 1e-6f || toLength < 1e-6f) return Vector3::Lerp(from, to, t);
    Vector3 a = from / fromLength;
    Vector3 b = to / toLength;
    float cosine = std::clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
    float angle = std::acos(cosine);
    if (angle < 1e-5f || std::abs(angle - 3.14159265f) < 1e-4f) return Vector3::Lerp(from, to, t);
    float sine = std::sin(angle);
    Vector3 direction = a * (std::sin((1.0f - t) * angle) / sine) + b * (std::sin(t * angle) / sine);
    return direction * (fromLength + (toLength - fromLength) * t);
}

}  // namespace

void CameraRotate::Start() {
    SceneObject* orbited = target.Get();
    if (!orbited) return;
    Transform& own = GetTransform();
    _cameraOffset = own.Position() - orbited->GetTransform().Position();
    own.LookAt(orbited->GetTransform());
}

void CameraRotate::LateUpdate() {
    // Forget fingers that lifted; remember new ones that came down on the UI.
    const std::vector<Touch>& touches = Input::Touches();
    std::erase_if(uiFingers_, [&](int finger) {
        return std::none_of(touches.begin(), touches.end(), [&](const Touch& touch) {
            return touch.fingerId == finger && touch.phase != TouchPhase::Ended &&
                   touch.phase != TouchPhase::Canceled;
        });
    });
    for (int i = 0; i < static_cast<int>(touches.size()); ++i) {
        const Touch& touch = touches[static_cast<std::size_t>(i)];
        if (touch.phase == TouchPhase::Began && Input::IsTouchOverUi(i)) uiFingers_.push_back(touch.fingerId);
    }

    SceneObject* orbited = target.Get();
    if (!orbited) return;
    Transform& own = GetTransform();
    Vector3 centre = orbited->GetTransform().Position();
    own.RotateAround(centre, Vector3::Down(), Time::DeltaTime() * kOrbitDegreesPerSecond);

    if (Input::TouchCount() == 1) {
        for (int i = 0; i < Input::TouchCount(); ++i) {
            if (Input::IsTouchOverUi(i)) {
                dragging = true;
                return;
            }
        }
        Touch touch = Input::GetTouch(0);
        // why: a finger that came down on a menu button keeps being ignored when it slides off
        // the button, so pressing a button never turns the showroom.
        bool fromUi = std::find(uiFingers_.begin(), uiFingers_.end(), touch.fingerId) != uiFingers_.end();
        if (!dragging && !fromUi) {
            float swipe = std::clamp(touch.deltaPosition.x, -1.0f, 1.0f);
            if (swipe > kSwipeThreshold || swipe < -kSwipeThreshold) {
                Vector3 goal = centre + _cameraOffset;
                _cameraOffset =
                    Quaternion::AngleAxis(swipe * rotationSpeedTouch, Vector3::Up()) * _cameraOffset;
                own.SetPosition(SlerpPoints(own.Position(), goal, _smoothness));
                own.LookAt(orbited->GetTransform());
            }
        }
    }
    dragging = false;
}

}  // namespace tr
