/*
 * Turns the accelerometer reading into a steering value from -1 to 1. GetAngle both reads and
 * advances the smoothed vector, so an extra call within a frame smooths a second time. Calibration
 * replaces the matrix that GetAngle applies to that vector.
 */
#include "input/AccelerometerManager.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/ScreenManager.h"
#include "input/ControlBindings.h"
#include "input/InputManager.h"
#include "platform/core/Profile.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/Singleton.h"

namespace tr {

void AccelerometerManager::Awake() {
    registered_ = RegisterFirstInstance(Instance, this);
    if (registered_) TiltCalibration::Register(*this, *this);
    Sensitivity = ControlBindings::Load().tiltSensitivity;
}

void AccelerometerManager::OnDestroy() {
    if (!registered_) return;
    TiltCalibration::Unregister(*this);
    UnregisterInstance(Instance, this);
}

Vector3 AccelerometerManager::GetAngle(bool DoInstant) {
    // At 60 frames a second t is 20/60, about 0.33; from 50 ms a frame the clamp holds it at 1, so
    // the angle can't overshoot the sensor.
    const float t = std::clamp(DoInstant ? 1.0f : LerpSpeed * Time::UnscaledDeltaTime(), 0.0f, 1.0f);
    const Vector3 sensor = Input::Acceleration();
    Vector3 s = RawSmoothedAngle + (sensor - RawSmoothedAngle) * t;
    if (s.z > 0.0f) {
        // why: with the screen turned away from the player the reading folds over; mirroring y
        // about ±1 keeps it continuous and bounded (|y| ≤ 2), as the next frame smooths from it.
        s.y = std::clamp(s.y >= 0.0f ? 2.0f - s.y : -2.0f - s.y, -2.0f, 2.0f);
    }
    RawSmoothedAngle = s;
    return CalibrationMatrix.MultiplyVector(s);
}

void AccelerometerManager::SetCalibrationAngle() {
    // Called for its side effect: RawSmoothedAngle jumps to the present reading. The returned
    // vector still uses the old matrix and is dropped.
    GetAngle(true);
    const Quaternion q = Quaternion::FromToRotation(Vector3(0.0f, 0.0f, -1.0f), RawSmoothedAngle);
    CalibrationMatrix = Matrix4x4::Rotate(q).Inverse();
}

void AccelerometerManager::Update() {
    TR_PROFILE_SCOPE("AccelerometerManager.Update");
    const GameManager* game = GameManager::Instance.Get();
    const ScreenManager* screens = ScreenManager::Instance.Get();
    InputManager* input = InputManager::Instance.Get();
    if (!game || !screens || !input) return;
    if (game->SelectedControlMethod != ControlMethods::Tilt || !screens->IsIngame() ||
        input->IsControllerActive)
        return;
    // A sideways 0.5 g at sensitivity 3 gives 1.5, which is cut to 1.
    input->SetAxis(InputManager::kHorizontalTouch, std::clamp(GetAngle(false).x * Sensitivity, -1.0f, 1.0f));
}

}  // namespace tr
