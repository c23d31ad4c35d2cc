#pragma once

#include "platform/scene/Component.h"

namespace tr {

/// Hides its object a fixed time after the scene starts (a splash or a hint that goes away by
/// itself). The wait is game time, so a paused game keeps the object on screen.
class DeactivateByTime : public Component {
public:
    /// Seconds of game time from the scene start to hiding; 0 or less (or not a number) hides it
    /// in the first frame.
    float seconds = 0.0f;

    void Start() override;

private:
    Routine HideLater();
};

}  // namespace tr
