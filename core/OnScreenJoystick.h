#pragma once

#include "platform/scene/RoleSlot.h"

namespace tr {

/// The on-screen steering joystick, as the game shell recentres it. The joystick registers
/// itself when it is created; without one the shell skips the reset.
class OnScreenJoystick : public RoleInterface<OnScreenJoystick> {
public:
    virtual ~OnScreenJoystick() = default;

    /// Puts the knob back in the centre (and its axes to 0).
    virtual void ResetPosition() = 0;

protected:
    OnScreenJoystick() = default;
};

}  // namespace tr
