#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/AxisConfig.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputFeed.h"
#include "platform/input/Touch.h"

namespace tr {

/// The one store behind `Input` (reads) and `InputFeed` (writes): queued device events, the
/// per-frame key, touch and controller state, and the named axes. Internal to the input layer.
class InputState {
public:
    static InputState& Get();

    // --- feed side ------------------------------------------------------------------------------
    using EventType = InputEventType;
    using Event = InputEvent;
    void Queue(Event event);
    void FinishPoll(float unscaledDelta);
    void Reset();
    bool mouseActsAsTouch = true;
    std::vector<RumbleRequest> rumbleRequests;
    /// Focus changes applied by the last FinishPoll (true: gained), for the backend to announce.
    std::vector<bool> focusChanges;
    InputTap* tap = nullptr;

    // --- read side ------------------------------------------------------------------------------
    bool KeyHeld(int code) const;
    bool KeyPressed(int code) const;
    bool KeyReleased(int code) const;
    bool AnyHeld() const;
    bool AnyPressed() const;

    struct Joystick {
        std::int64_t deviceId = 0;
        std::string name;
        bool connected = false;
        std::bitset<kGamepadButtonCount> held, pressed, released;
        std::array<float, kGamepadAxisCount> axes{};
    };
    const Joystick* Slot(int slot) const;
    std::vector<std::string> JoystickNames() const;

    struct Axis {
        AxisConfig config;
        float value = 0.0f;
    };
    /// Largest-magnitude value over the definitions of `name`; `raw` skips smoothing.
    float AxisValue(std::string_view name, bool raw) const;
    bool AxisButton(std::string_view name, int which) const;  // 0 held, 1 pressed, 2 released
    bool HasAxis(std::string_view name) const;
    void AddAxis(const AxisConfig& config);
    bool RemoveAxis(std::string_view name);
    void ResetAxes();
    std::vector<AxisConfig> AxisConfigs() const;

    std::vector<Touch> touches;
    Vector2 mousePosition;
    Vector2 scrollDelta;
    Vector3 acceleration;
    std::string text;
    std::function<bool(Vector2)> overUiQuery;

private:
    InputState();
    void Apply(const Event& event);
    // The steps of Apply, one per kind of event that needs more than a line.
    void AddText(std::string_view typed);
    void SetMouseButton(int button, bool down, Vector2 position);
    void ConnectJoystick(std::int64_t deviceId, std::string name);
    void DisconnectJoystick(std::int64_t deviceId);
    void SetPadButton(std::int64_t deviceId, int button, bool down);
    void SetPadAxis(std::int64_t deviceId, int axis, float value);
    void ReleaseAll();
    void BeginFrame();
    void UpdateAxes(float unscaledDelta);
    float AxisRawOf(const AxisConfig& config) const;
    void SetKey(int code, bool down);
    void BeginTouch(std::int64_t platformId, Vector2 position, bool fromMouse);
    void MoveTouch(std::int64_t platformId, Vector2 position);
    void EndTouch(std::int64_t platformId, Vector2 position, bool canceled);
    Joystick* FindJoystick(std::int64_t deviceId);

    std::vector<Event> queue_;
    /// A keyboard key's bit, or for joystick button codes the button's bit on that controller (or
    /// on any controller).
    bool KeyBit(int code, const std::bitset<kKeyCodeCount>& keys,
                std::bitset<kGamepadButtonCount> Joystick::*buttons) const;

    std::bitset<kKeyCodeCount> held_, pressed_, released_;
    std::vector<Joystick> joysticks_;
    std::vector<Axis> axes_;
    /// Platform finger id of each touch in `touches` (same order).
    std::vector<std::int64_t> touchPlatformIds_;
    std::vector<float> touchSinceMove_;
    std::size_t textBytesThisFrame_ = 0;
    std::size_t droppedEvents_ = 0;
};

}  // namespace tr
