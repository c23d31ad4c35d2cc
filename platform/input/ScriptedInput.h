#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/input/Gamepad.h"
#include "platform/input/KeyCode.h"

namespace tr {

/// A pretend set of devices for headless runs and tests: events scheduled for given frames and fed
/// through InputFeed when the engine polls input on that frame. The headless backend owns one and
/// polls it every frame.
///
/// Frames are engine frame numbers (Time::FrameCount() as seen during that frame's Update); the
/// default, kNextFrame, means the next frame the engine runs. Events due on the same frame are fed
/// in the order they were scheduled.
class ScriptedInput {
public:
    static constexpr std::int64_t kNextFrame = -1;

    void PressKey(KeyCode key, std::int64_t frame = kNextFrame);
    void ReleaseKey(KeyCode key, std::int64_t frame = kNextFrame);
    /// Press on `frame`, release `holdFrames` (≥ 1) frames later.
    void TapKey(KeyCode key, int holdFrames = 1, std::int64_t frame = kNextFrame);
    void TypeText(std::string text, std::int64_t frame = kNextFrame);

    /// Touches with the script's own finger numbers; positions in window pixels (bottom-left, y up).
    void TouchDown(int finger, Vector2 position, std::int64_t frame = kNextFrame);
    void TouchMove(int finger, Vector2 position, std::int64_t frame = kNextFrame);
    void TouchUp(int finger, Vector2 position, std::int64_t frame = kNextFrame);
    void MouseMove(Vector2 position, std::int64_t frame = kNextFrame);
    void MouseDown(int button, Vector2 position, std::int64_t frame = kNextFrame);
    void MouseUp(int button, Vector2 position, std::int64_t frame = kNextFrame);

    /// A controller with the script's id (any number) and the name it reports.
    void PlugController(std::int64_t id, std::string name, std::int64_t frame = kNextFrame);
    void UnplugController(std::int64_t id, std::int64_t frame = kNextFrame);
    void SetGamepadButton(std::int64_t id, GamepadButton button, bool down, std::int64_t frame = kNextFrame);
    void SetGamepadAxis(std::int64_t id, GamepadAxis axis, float value, std::int64_t frame = kNextFrame);
    void SetAcceleration(Vector3 acceleration, std::int64_t frame = kNextFrame);
    /// The window gains or loses its focus (a loss also lets go of everything held, as a window does).
    void SetFocus(bool hasFocus, std::int64_t frame = kNextFrame);

    /// Feeds every event that is due by the current frame (called by the backend's PollInput),
    /// then lets the live source, if any, feed what it decides on the spot.
    void Poll();
    /// A device that decides during the poll step (the autopilot): called at the end of every Poll
    /// and feeds its events through InputFeed, like any device. An empty function removes it.
    void SetLiveSource(std::function<void()> source) { liveSource_ = std::move(source); }
    /// Events not yet fed.
    std::size_t Pending() const { return events_.size(); }
    void Clear() { events_.clear(); }

    /// Reads a script, one event per line ('#' starts a comment), at most 64 KiB and 10 000
    /// events:
    ///   <frame> key down|up|tap <KeyName> [holdFrames]
    ///   <frame> touch down|move|up <finger> <x> <y>
    ///   <frame> controller plug <id> <name…> | controller unplug <id>
    ///   <frame> button <id> <GamepadButton number> down|up
    ///   <frame> axis <id> <GamepadAxis number> <value>
    ///   <frame> accel <x> <y> <z>
    ///   <frame> text <characters…>
    ///   <frame> focus lost|gained
    /// On an error nothing is scheduled and `error` names the line.
    bool LoadScript(const std::string& text, std::string& error);

private:
    struct Scheduled {
        std::int64_t frame;
        std::function<void()> feed;
    };
    void Schedule(std::int64_t frame, std::function<void()> feed);
    std::int64_t Resolve(std::int64_t frame) const;

    std::vector<Scheduled> events_;
    std::function<void()> liveSource_;
};

}  // namespace tr
