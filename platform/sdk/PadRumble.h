#pragma once

#include "platform/sdk/RumbleSink.h"

namespace tr {

/// Desktop haptics on the first connected game pad, through the input layer's rumble request.
class PadRumble : public RumbleSink {
public:
    /// False when no pad is connected.
    bool Rumble(float lowFrequency, float highFrequency, int milliseconds) override;
};

}  // namespace tr
