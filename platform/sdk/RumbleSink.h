#pragma once

namespace tr {

/// Where desktop haptics go: the game pad's rumble motors. The input layer installs a sink that
/// reaches the connected pad; the default has no pad and does nothing.
class RumbleSink {
public:
    virtual ~RumbleSink() = default;
    /// Rumbles the low- and high-frequency motors at 0..1 for `milliseconds`; 0 stops them.
    /// False when there is no pad to rumble.
    virtual bool Rumble(float lowFrequency, float highFrequency, int milliseconds) = 0;
};

/// The default: no pad, nothing happens.
class NoPadRumble : public RumbleSink {
public:
    bool Rumble(float, float, int) override { return false; }
};

}  // namespace tr
