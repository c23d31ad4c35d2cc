#pragma once

#include "core/TiltCalibration.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

/// Tilt steering: smooths the device's acceleration, turns it by the calibration taken when a map
/// is entered (so the way the player held the device then reads straight ahead) and, while tilt
/// is the chosen control method on the in-game screen without a controller, writes its sideways
/// part to the virtual axis "Horizontal_TouchInput". The first manager created keeps the
/// registration. Main thread only.
class AccelerometerManager : public Component, public TiltCalibration {
public:
    static inline Handle<AccelerometerManager> Instance;

    /// How fast the smoothed angle follows the sensor, per second.
    float LerpSpeed = 20.0f;
    /// Steering per g of sideways tilt (the settings page's tilt sensitivity), 0.1..3.
    float Sensitivity = 1.0f;

    /// The smoothed sensor reading, g.
    Vector3 RawSmoothedAngle;
    /// Inverse of the rotation taking straight ahead onto the calibration reading; all zero until
    /// the first calibration, so tilt reads 0 before it.
    Matrix4x4 CalibrationMatrix = Matrix4x4::Zero();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    /// Smooths towards the sensor (at once with `DoInstant`) and returns the calibrated reading.
    Vector3 GetAngle(bool DoInstant);
    void SetCalibrationAngle() override;

private:
    bool registered_ = false;
};

}  // namespace tr
