#pragma once

#include "platform/scene/RoleSlot.h"

namespace tr {

/// What the game shell asks of the fuel manager: the tank's size and level. The fuel manager
/// registers itself when it becomes the shared instance; without one the shell skips the top-up.
class FuelTank : public RoleInterface<FuelTank> {
public:
    virtual ~FuelTank() = default;

    /// Tank size, miles of driving.
    virtual float GetMaxFuel() const = 0;
    /// Current level, miles of driving.
    virtual float GetRemainingFuel() const = 0;
    virtual void SetFuel(float Value) = 0;
    /// Burns the fuel of `DrainAmount` miles driven (the vehicle manager calls it every frame,
    /// except on the TV build).
    virtual void DrainFuel(float /*DrainAmount*/) {}

protected:
    FuelTank() = default;
};

}  // namespace tr
