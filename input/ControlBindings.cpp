/*
 * Holds the player's controls from storage to use. Load starts from Defaults and lays over it the
 * stored values that pass their checks; the Bind methods then edit this copy in memory only. A
 * change reaches the game through ApplyTo and outlives the session through Save, and neither calls
 * the other. The arrays are indexed by the numeric value of RideAction, so the enum,
 * kRideActionCount and the label and key tables must change together.
 */
#include "input/ControlBindings.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <fmt/format.h>

#include "input/AccelerometerManager.h"
#include "input/ButtonMap.h"
#include "input/InputManager.h"
#include "platform/core/Prefs.h"
#include "platform/input/Input.h"

namespace tr {
namespace {

// Limits for stored text only. The defaults use at most two keys per action and BindKey leaves
// one, so normal use stays well below four.
constexpr std::size_t kMaxKeysPerAction = 4;
constexpr std::size_t kMaxStoredBytes = 128;

std::size_t Index(RideAction action) { return static_cast<std::size_t>(action); }

// Writes the form ParseKeys reads, such as "W,UpArrow". An empty list becomes empty text, which
// ParseKeys rejects, so the next Load falls back to the default keys.
std::string KeysText(const std::vector<KeyCode>& keys) {
    std::string text;
    for (KeyCode key : keys) {
        if (!text.empty()) text += ",";
        text += KeyCodeName(key);
    }
    return text;
}

/// Parses "W,UpArrow"; no value when any name is unknown or the list is empty or too long.
std::optional<std::vector<KeyCode>> ParseKeys(const std::string& text) {
    if (text.empty() || text.size() > kMaxStoredBytes) return std::nullopt;
    std::vector<KeyCode> keys;
    std::istringstream parts(text);
    for (std::string name; std::getline(parts, name, ',');) {
        const std::optional<KeyCode> key = ParseKeyCode(name);
        // One bad name, or a fifth key, rejects the whole list. Load then keeps the default for
        // that action and never ends up with half a binding.
        if (!key || *key == KeyCode::None || keys.size() >= kMaxKeysPerAction) return std::nullopt;
        keys.push_back(*key);
    }
    if (keys.empty()) return std::nullopt;
    return keys;
}

/// Replaces the keys of a key axis, keeping its smoothing.
void SetAxisKeys(const char* name, const std::vector<KeyCode>& positive,
                 const std::vector<KeyCode>& negative) {
    AxisConfig config;
    // Starts from the existing key axis so that fields not set below, such as its smoothing, carry
    // over. If there is none, AxisConfig's own initial values apply.
    for (const AxisConfig& existing : Input::Axes()) {
        if (existing.name == name && existing.source == AxisSource::Keys) config = existing;
    }
    config.name = name;
    config.source = AxisSource::Keys;
    config.positiveKeys = positive;
    config.negativeKeys = negative;
    // RemoveAxis takes only a name, so axes from other sources that share it are set aside first
    // and added back after the new key axis. Without this, rebinding a key could lose a stick axis
    // of the same name.
    std::vector<AxisConfig> others;
    for (const AxisConfig& existing : Input::Axes()) {
        if (existing.name == name && existing.source != AxisSource::Keys) others.push_back(existing);
    }
    Input::RemoveAxis(name);
    Input::AddAxis(config);
    for (const AxisConfig& other : others)
        Input::AddAxis(other);
}

/// Sets the dead zone of every stick axis (the triggers keep theirs).
void SetStickDeadZone(float deadZone) {
    // Works on copies, because the second loop removes and adds axes and so must not run while
    // Input::Axes() is being walked.
    std::vector<AxisConfig> sticks;
    for (const AxisConfig& config : Input::Axes()) {
        if (config.source != AxisSource::GamepadAxis) continue;
        if (config.axis == GamepadAxis::LeftTrigger || config.axis == GamepadAxis::RightTrigger) continue;
        sticks.push_back(config);
    }
    for (AxisConfig& config : sticks) {
        // Gathers the whole group sharing this name so that it can be put back in its old order.
        // If two stick axes share a name, the group is handled twice with the same result.
        std::vector<AxisConfig> same;
        for (const AxisConfig& existing : Input::Axes())
            if (existing.name == config.name) same.push_back(existing);
        Input::RemoveAxis(config.name);
        for (AxisConfig& existing : same) {
            if (existing.source == AxisSource::GamepadAxis) existing.dead = deadZone;
            Input::AddAxis(existing);
        }
    }
}

void SetRowKeys(InputManager& input, const char* row, const std::vector<KeyCode>& keys) {
    for (ButtonMapping& mapping : input.ButtonMap) {
        // Replaces the entire cell, so a row that read axes from the keyboard would now read keys.
        if (mapping.RefName == row) mapping.Keyboard = ButtonColumn{InputType::Key, keys, {}};
    }
}

void SetRowPadButton(InputManager& input, const char* row, GamepadButton button) {
    const KeyCode key = JoystickButtonKey(0, static_cast<int>(button));
    for (ButtonMapping& mapping : input.ButtonMap) {
        if (mapping.RefName != row) continue;
        // All five pad columns get the button, so the binding holds whichever family ChooseColumn
        // settles on.
        for (ButtonMapColumn column :
             {ButtonMapColumn::Xbox, ButtonMapColumn::Sony, ButtonMapColumn::Sony_DS3,
              ButtonMapColumn::Amazon, ButtonMapColumn::Default})
            mapping.Column(column) = ButtonColumn{InputType::Key, {key}, {}};
    }
}

/// The map row a button action's keys and pad button go to.
const char* RowOf(RideAction action) {
    switch (action) {
        case RideAction::Accelerate:
            return InputManager::kBtnBottom;
        case RideAction::Brake:
            return InputManager::kBtnLeft;
        case RideAction::Handbrake:
            return InputManager::kLeftBumper;
        case RideAction::Nitro:
            return InputManager::kRightBumper;
        case RideAction::Camera:
            return InputManager::kBtnTop;
        case RideAction::Siren:
            return InputManager::kBtnRight;
        // Steering, wheelie and lean have no row. ApplyTo tests for this null before it touches
        // the pad cells.
        default:
            return nullptr;
    }
}

/// Pad buttons the menus keep: start and back, and the d-pad.
bool IsReservedPadButton(GamepadButton button) {
    switch (button) {
        case GamepadButton::Start:
        case GamepadButton::Back:
        case GamepadButton::Guide:
        case GamepadButton::DpadUp:
        case GamepadButton::DpadDown:
        case GamepadButton::DpadLeft:
        case GamepadButton::DpadRight:
            return true;
        default:
            return false;
    }
}

}  // namespace

ControlBindings ControlBindings::Defaults() {
    ControlBindings b;
    auto set = [&b](RideAction action, std::vector<KeyCode> keys) {
        b.keys[Index(action)] = std::move(keys);
    };
    set(RideAction::Accelerate, {KeyCode::W, KeyCode::UpArrow});
    set(RideAction::Brake, {KeyCode::S, KeyCode::DownArrow});
    set(RideAction::SteerLeft, {KeyCode::A, KeyCode::LeftArrow});
    set(RideAction::SteerRight, {KeyCode::D, KeyCode::RightArrow});
    set(RideAction::Wheelie, {KeyCode::E});
    set(RideAction::LeanForward, {KeyCode::F});
    set(RideAction::Handbrake, {KeyCode::Space});
    set(RideAction::Nitro, {KeyCode::LeftShift, KeyCode::RightShift});
    set(RideAction::Camera, {KeyCode::V});
    set(RideAction::Siren, {KeyCode::Q});
    // Actions left out here (both steering directions, wheelie and lean forward) keep an empty
    // optional. That emptiness is what marks them as having no pad button: Load, Save,
    // BindPadButton and ApplyTo all check it.
    b.pad[Index(RideAction::Accelerate)] = GamepadButton::South;
    b.pad[Index(RideAction::Brake)] = GamepadButton::West;
    b.pad[Index(RideAction::Handbrake)] = GamepadButton::LeftShoulder;
    b.pad[Index(RideAction::Nitro)] = GamepadButton::RightShoulder;
    b.pad[Index(RideAction::Camera)] = GamepadButton::North;
    b.pad[Index(RideAction::Siren)] = GamepadButton::East;
    return b;
}

ControlBindings ControlBindings::Load() {
    ControlBindings b = Defaults();
    for (int i = 0; i < kRideActionCount; ++i) {
        const auto action = static_cast<RideAction>(i);
        const std::string suffix = ActionKey(action);
        if (auto keys = ParseKeys(Prefs::GetString("controls_keys_" + suffix))) b.keys[Index(action)] = *keys;
        // The fallback -1 fails the range test below, so a missing entry keeps the default. The
        // range is tested before the number is cast to the enum.
        const int button = Prefs::GetInt("controls_pad_" + suffix, -1);
        if (b.pad[Index(action)] && button >= 0 && button < kGamepadButtonCount &&
            !IsReservedPadButton(static_cast<GamepadButton>(button)))
            b.pad[Index(action)] = static_cast<GamepadButton>(button);
    }
    const float dead = Prefs::GetFloat("controls_dead_zone", kDefaultDeadZone);
    // NaN would pass through clamp unchanged because its comparisons are false, so it is filtered
    // out first. A finite 0.9 is pulled down to 0.6.
    if (std::isfinite(dead)) b.deadZone = std::clamp(dead, kMinDeadZone, kMaxDeadZone);
    const float tilt = Prefs::GetFloat("controls_tilt_sensitivity", kDefaultTiltSensitivity);
    if (std::isfinite(tilt)) b.tiltSensitivity = std::clamp(tilt, kMinTiltSensitivity, kMaxTiltSensitivity);
    return b;
}

void ControlBindings::Save() const {
    for (int i = 0; i < kRideActionCount; ++i) {
        const auto action = static_cast<RideAction>(i);
        const std::string suffix = ActionKey(action);
        Prefs::SetString("controls_keys_" + suffix, KeysText(keys[Index(action)]));
        // Actions without a pad button store nothing, and Load would ignore an entry for them
        // anyway.
        if (pad[Index(action)])
            Prefs::SetInt("controls_pad_" + suffix, static_cast<int>(*pad[Index(action)]));
    }
    Prefs::SetFloat("controls_dead_zone", deadZone);
    Prefs::SetFloat("controls_tilt_sensitivity", tiltSensitivity);
    Prefs::Save();
}

std::optional<std::string> ControlBindings::BindKey(RideAction action, KeyCode key) {
    // Relies on KeyCode's numbering: everything from Mouse0 upward is refused, so keyboard keys
    // must stay below it.
    if (key == KeyCode::None || static_cast<int>(key) >= static_cast<int>(KeyCode::Mouse0))
        return std::string("Only keyboard keys can be bound here.");
    if (const char* use = ReservedKeyUse(key))
        return fmt::format("{} is kept for {}.", KeyCodeName(key), use);
    for (int i = 0; i < kRideActionCount; ++i) {
        const auto other = static_cast<RideAction>(i);
        // An action's own keys are no clash. Binding W to Accelerate while it has W and UpArrow
        // succeeds and leaves only W.
        if (other == action) continue;
        const auto& list = keys[Index(other)];
        if (std::find(list.begin(), list.end(), key) != list.end())
            return fmt::format("{} is already used for {}.", KeyCodeName(key), ActionLabel(other));
    }
    // Reached only after every check has passed, which is how a refusal leaves the bindings as
    // they were.
    keys[Index(action)] = {key};
    return std::nullopt;
}

std::optional<std::string> ControlBindings::BindPadButton(RideAction action, GamepadButton button) {
    if (!pad[Index(action)]) return fmt::format("{} is given by a stick or trigger.", ActionLabel(action));
    if (IsReservedPadButton(button)) return std::string("That button is kept for the menus.");
    for (int i = 0; i < kRideActionCount; ++i) {
        const auto other = static_cast<RideAction>(i);
        // An empty optional never equals a button, so actions without one can't cause a clash.
        if (other != action && pad[Index(other)] == button)
            return fmt::format("That button is already used for {}.", ActionLabel(other));
    }
    pad[Index(action)] = button;
    return std::nullopt;
}

void ControlBindings::ApplyTo(InputManager& input) const {
    // The explicit reference return type avoids copying the key list on each call.
    auto keysOf = [this](RideAction action) -> const std::vector<KeyCode>& { return keys[Index(action)]; };
    // The first list drives the axis up and the second down: accelerate, steer right and wheelie
    // are positive; brake, steer left and lean forward are negative. Swapping a pair reverses that
    // control.
    SetAxisKeys(InputManager::kVerticalExtra, keysOf(RideAction::Accelerate), keysOf(RideAction::Brake));
    SetAxisKeys(InputManager::kHorizontalExtra, keysOf(RideAction::SteerRight),
                keysOf(RideAction::SteerLeft));
    SetAxisKeys(kLeanKeysAxis, keysOf(RideAction::Wheelie), keysOf(RideAction::LeanForward));
    // Only these four actions put their keys in map rows. Accelerate and Brake have rows too, but
    // theirs receive just the pad button, in the loop below.
    for (RideAction action :
         {RideAction::Handbrake, RideAction::Nitro, RideAction::Camera, RideAction::Siren})
        SetRowKeys(input, RowOf(action), keysOf(action));
    for (int i = 0; i < kRideActionCount; ++i) {
        const auto action = static_cast<RideAction>(i);
        if (const char* row = RowOf(action); row && pad[Index(action)])
            SetRowPadButton(input, row, *pad[Index(action)]);
    }
    SetStickDeadZone(deadZone);
    // There may be no tilt manager at this point. One that wakes later loads the stored
    // sensitivity itself, so it picks up this value only if Save has run.
    if (AccelerometerManager* tilt = AccelerometerManager::Instance.Get())
        tilt->Sensitivity = tiltSensitivity;
}

const char* ControlBindings::ActionLabel(RideAction action) {
    // Entries follow the order of RideAction. Too few would still compile and leave null pointers
    // at the end, so a new action needs its text added here at the matching position.
    constexpr std::array<const char*, kRideActionCount> kLabels = {
        "Accelerate",   "Brake",     "Steer left", "Steer right", "Wheelie",
        "Lean forward", "Handbrake", "Nitro",      "Camera",      "Siren"};
    return kLabels[Index(action)];
}

const char* ControlBindings::ActionKey(RideAction action) {
    // Same order as RideAction. These words are part of the stored names, for example
    // "controls_keys_steer_left", so changing one cuts players off from what they saved under it.
    constexpr std::array<const char*, kRideActionCount> kKeys = {
        "accelerate",   "brake",     "steer_left", "steer_right", "wheelie",
        "lean_forward", "handbrake", "nitro",      "camera",      "siren"};
    return kKeys[Index(action)];
}

const char* ControlBindings::ReservedKeyUse(KeyCode key) {
    // The phrases complete BindKey's message, as in "Tab is kept for moving through menus.", so
    // they start in lower case and carry no full stop.
    switch (key) {
        case KeyCode::Escape:
            return "going back";
        case KeyCode::H:
            return "the keyboard help";
        case KeyCode::Return:
        case KeyCode::KeypadEnter:
            return "confirming in menus";
        case KeyCode::Tab:
            return "moving through menus";
        case KeyCode::C:
            return "the vehicle choice";
        case KeyCode::F11:
            return "full screen";
        case KeyCode::F3:
            return "the physics view";
        default:
            return nullptr;
    }
}

}  // namespace tr
