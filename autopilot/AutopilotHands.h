#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/input/KeyCode.h"

namespace tr {

/// A smoothed key axis as the platform reads a pair of keys (the defaults of the key axes): the
/// value moves towards the held direction at `sensitivity` per second, back to 0 at `gravity` per
/// second, and jumps to 0 first when the direction reverses.
struct KeyAxisModel {
    float value = 0.0f;
    float sensitivity = 3.0f;
    float gravity = 3.0f;

    /// Which key to hold this frame (+1 positive, −1 negative, 0 none) to bring the value closest
    /// to `target` (−1..1) after a frame of `dt` seconds; the model takes that frame.
    int Choose(float target, float dt);
};

/// The autopilot's hands on the keyboard and the touch screen. Each frame the autopilot says which
/// keys it holds, where it taps and how far it wants each key axis; `Feed` turns that into the
/// platform's device events through InputFeed (key downs and ups for the changes, a touch down and
/// its release a frame later), so the game, and a recorder of its input, see an ordinary player.
class AutopilotHands {
public:
    /// Hold or let go of a key from this frame on.
    void Hold(KeyCode key, bool held);
    /// Hold the key of `positive` or `negative` so that the smoothed axis on the pair follows
    /// `target` (−1..1); `model` is that axis's model, kept by the caller.
    void Drive(KeyAxisModel& model, KeyCode positive, KeyCode negative, float target, float dt);
    /// A short press of a key (down this frame, up the next).
    void Tap(KeyCode key);
    /// A finger tap at a window pixel (bottom-left origin).
    void TapAt(Vector2 pixel);
    /// Lets go of everything from this frame on.
    void ReleaseAll();

    /// Feeds this frame's events. Call once per poll step.
    void Feed();

    bool IsHeld(KeyCode key) const;

private:
    std::vector<KeyCode> held_;
    std::vector<KeyCode> fed_;
    std::vector<KeyCode> tapsToRelease_;
    std::vector<KeyCode> taps_;
    bool touchDown_ = false;
    Vector2 touchAt_;
    bool tapPending_ = false;
    Vector2 tapAt_;
};

}  // namespace tr
