#pragma once

#include "platform/scene/Component.h"

namespace tr {

/// The flash timing of one light of a light bar, for the siren's flasher: on from `start` for
/// `end` seconds, then dark for `wait` more before the cycle restarts.
class SirenLightTiming : public Component {
public:
    /// Seconds into the cycle at which the light turns on (>= 0).
    float start = 0.0f;
    /// How long it stays on, seconds (> 0).
    float end = 0.25f;
    /// Extra dark time before the cycle restarts, seconds (>= 0).
    float wait = 0.25f;

    /// start + end + wait, seconds.
    float Cycle() const { return start + end + wait; }
};

}  // namespace tr
