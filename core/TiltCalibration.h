#pragma once

#include "platform/scene/RoleSlot.h"

namespace tr {

/// Tilt steering's calibration, as the game shell resets it. The tilt manager registers itself
/// when it is created; without one the shell skips the calibration.
class TiltCalibration : public RoleInterface<TiltCalibration> {
public:
    virtual ~TiltCalibration() = default;

    /// Takes the device's current angle as straight ahead.
    virtual void SetCalibrationAngle() = 0;

    /// SetCalibrationAngle on the registered tilt manager, if any.
    static void Recalibrate() {
        if (TiltCalibration* tilt = Current()) tilt->SetCalibrationAngle();
    }

protected:
    TiltCalibration() = default;
};

}  // namespace tr
