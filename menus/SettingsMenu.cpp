/*
 * Keeps a working copy of the control bindings and game options, and turns each press on the page
 * into an edit of that copy. Edits end in ApplyControls or ApplyOptions, which save, apply and
 * then redraw the captions. Binding runs over several frames: BeginBindKey or BeginBindPad fills
 * binding_, Update hands each frame to ReadBindingInput while it is set, and FinishBinding clears
 * it. HoldNavigation is raised and dropped with binding_, so the press being bound does not also
 * move or confirm the page's highlight.
 */
#include "menus/SettingsMenu.h"

#include <cmath>

#include <fmt/format.h>

#include "core/BackKeyOwners.h"
#include "core/PlayerInput.h"
#include "input/InputManager.h"
#include "menus/ScreenOptionHighlightHandler.h"
#include "platform/core/Profile.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Singleton.h"
#include "platform/ui/Label.h"

namespace tr {
namespace {

// A button without a case of its own still gets a caption, so two such bindings look alike on the
// page.
const char* PadButtonName(GamepadButton button) {
    switch (button) {
        case GamepadButton::South:
            return "A / Cross";
        case GamepadButton::East:
            return "B / Circle";
        case GamepadButton::West:
            return "X / Square";
        case GamepadButton::North:
            return "Y / Triangle";
        case GamepadButton::LeftShoulder:
            return "Left bumper";
        case GamepadButton::RightShoulder:
            return "Right bumper";
        case GamepadButton::LeftStick:
            return "Left stick press";
        case GamepadButton::RightStick:
            return "Right stick press";
        default:
            return "Button";
    }
}

// An action with no keys gives an empty caption.
std::string KeysCaption(const std::vector<KeyCode>& keys) {
    std::string text;
    for (KeyCode key : keys) {
        if (!text.empty()) text += ", ";
        text += KeyCodeName(key);
    }
    return text;
}

void SetCaption(const Handle<Label>& label, const std::string& text) {
    if (Label* live = label.Get()) live->SetText(text);
}

// Rounding matters because a level held a hair below its step would lose a whole percent in a
// plain cast.
std::string Percent(float level) { return fmt::format("{}%", static_cast<int>(std::lround(level * 100.0f))); }
std::string OnOff(bool on) { return on ? "On" : "Off"; }

/// value + step, back to `lo` past `hi` (with a little slack for the float steps).
float StepWrapped(float value, float step, float lo, float hi) {
    const float next = value + step;
    // The slack lets a sum that lands just above hi still count as hi. With step 0.05 and hi 0.5,
    // 0.45 goes to 0.5, and the next step gives 0.55 and returns lo.
    if (next > hi + 0.001f) return lo;
    // Snapping to a multiple of the step stops float error from piling up and pulls odd stored
    // values onto the grid: 0.12 with step 0.05 becomes 0.17, then 0.15.
    return std::round(next / step) * step;
}

}  // namespace

void SettingsMenu::Awake() {
    RegisterNewestInstance(Instance, this);
    bindings_ = ControlBindings::Load();
    options_ = GameOptions::Load();
}

void SettingsMenu::OnDestroy() { UnregisterInstance(Instance, this); }

void SettingsMenu::OnEnable() {
    BackKeyOwners::Take(this);
    // Reloading loses no edits made here, since each one is saved as it is made.
    bindings_ = ControlBindings::Load();
    options_ = GameOptions::Load();
    message_.clear();
    Refresh();
}

void SettingsMenu::OnDisable() {
    BackKeyOwners::Release(this);
    // A page hidden in the middle of a binding drops it; otherwise it would still be waiting for a
    // press, with its navigation held, when shown again.
    binding_.reset();
    if (ScreenOptionHighlightHandler* navigation = Navigation.Get()) navigation->HoldNavigation = false;
}

void SettingsMenu::Open() { GetObject().SetActive(true); }
void SettingsMenu::Close() { GetObject().SetActive(false); }

void SettingsMenu::BeginBindKey(RideAction action) {
    // The frame number lets ReadBindingInput ignore the press that got here. Calling this during
    // another binding replaces that one.
    binding_ = Binding{action, false, Time::FrameCount()};
    SetMessage(fmt::format("Press a key for {} (Escape cancels)", ControlBindings::ActionLabel(action)));
    if (ScreenOptionHighlightHandler* navigation = Navigation.Get()) navigation->HoldNavigation = true;
}

void SettingsMenu::BeginBindPad(RideAction action) {
    // An action with no pad button in the bindings is refused before binding_ or HoldNavigation is
    // touched, so the page stays usable.
    if (!bindings_.pad[static_cast<std::size_t>(action)]) {
        SetMessage(fmt::format("{} is given by a stick or trigger.", ControlBindings::ActionLabel(action)));
        return;
    }
    binding_ = Binding{action, true, Time::FrameCount()};
    SetMessage(
        fmt::format("Press a pad button for {} (Escape cancels)", ControlBindings::ActionLabel(action)));
    if (ScreenOptionHighlightHandler* navigation = Navigation.Get()) navigation->HoldNavigation = true;
}

void SettingsMenu::Update() {
    TR_PROFILE_SCOPE("SettingsMenu.Update");
    // Returning here keeps the back key check out of reach while binding, so an Escape that
    // cancels a binding does not close the page in the same frame.
    if (binding_) {
        ReadBindingInput();
        return;
    }
    // The back key (Escape or the pad's Back) closes the page, and only the page (the screens
    // underneath do not see it).
    if (BackKeyPressedThisFrame()) Close();
}

void SettingsMenu::ReadBindingInput() {
    // note: the press that started the binding (a click or the confirm key) does not bind.
    if (Time::FrameCount() <= binding_->startedFrame) return;
    // Escape is tested ahead of both scans, so it cancels pad bindings too and can never be bound
    // itself. The text travels as a refusal, which leaves the bindings unsaved and unchanged.
    if (Input::GetKeyDown(KeyCode::Escape)) {
        FinishBinding(std::string("Nothing changed."));
        return;
    }
    if (!binding_->pad) {
        // The scan stops below Mouse0, so a mouse click does not bind. If two keys go down in one
        // frame, the lower code wins.
        for (int code = 1; code < static_cast<int>(KeyCode::Mouse0); ++code) {
            const auto key = static_cast<KeyCode>(code);
            if (Input::GetKeyDown(key)) {
                FinishBinding(bindings_.BindKey(binding_->action, key));
                return;
            }
        }
        // A key binding ignores pad presses and keeps waiting.
        return;
    }
    // A press on any pad slot counts, but only the button is passed on, so the binding is not tied
    // to one pad.
    for (int slot = 0; slot < kMaxJoysticks; ++slot) {
        for (int b = 0; b < kGamepadButtonCount; ++b) {
            const auto button = static_cast<GamepadButton>(b);
            if (Input::GetGamepadButtonDown(slot, button)) {
                FinishBinding(bindings_.BindPadButton(binding_->action, button));
                return;
            }
        }
    }
}

void SettingsMenu::FinishBinding(const std::optional<std::string>& refusal) {
    // Copied out first, because the reset destroys the binding that holds it and the closing
    // message needs it.
    const RideAction action = binding_->action;
    binding_.reset();
    if (ScreenOptionHighlightHandler* navigation = Navigation.Get()) navigation->HoldNavigation = false;
    // An empty refusal means the binding was accepted; only then is anything saved or applied.
    if (refusal) {
        SetMessage(*refusal);
        return;
    }
    ApplyControls();
    SetMessage(fmt::format("{} is set.", ControlBindings::ActionLabel(action)));
}

void SettingsMenu::ApplyControls() {
    bindings_.Save();
    // Without a live input manager the bindings are still stored and shown.
    if (InputManager* input = InputManager::Instance.Get()) bindings_.ApplyTo(*input);
    Refresh();
}

void SettingsMenu::ApplyOptions() {
    options_.Save();
    options_.Apply();
    Refresh();
}

void SettingsMenu::StepDeadZone() {
    bindings_.deadZone = StepWrapped(bindings_.deadZone, kDeadZoneStep, ControlBindings::kMinDeadZone,
                                     ControlBindings::kMaxDeadZone);
    ApplyControls();
}

void SettingsMenu::StepTiltSensitivity() {
    bindings_.tiltSensitivity =
        StepWrapped(bindings_.tiltSensitivity, kTiltStep, ControlBindings::kMinTiltSensitivity,
                    ControlBindings::kMaxTiltSensitivity);
    ApplyControls();
}

void SettingsMenu::StepVolume(int which) {
    // A reference, so the assignment below writes into options_. Any value other than 0 or 1 picks
    // the effects volume.
    float& level = which == 0   ? options_.masterVolume
                   : which == 1 ? options_.musicVolume
                                : options_.effectsVolume;
    // Rounded to tenths: 0.3 gives 0.2, and 0.1 gives 0. From 0 the result is -0.1, which the next
    // line turns into full volume.
    const float next = std::round((level - kVolumeStep) * 10.0f) / 10.0f;
    level = next < -0.001f ? 1.0f : std::max(next, 0.0f);
    ApplyOptions();
}

void SettingsMenu::StepGraphicsQuality() {
    // The last tier wraps to 0.
    options_.graphicsQuality = (options_.graphicsQuality + 1) % GameOptions::kQualityTiers;
    ApplyOptions();
}

void SettingsMenu::ToggleFpsCounter() {
    options_.fpsCounter = !options_.fpsCounter;
    ApplyOptions();
}

void SettingsMenu::ToggleFullScreen() {
    options_.fullScreen = !options_.fullScreen;
    ApplyOptions();
}

void SettingsMenu::TogglePauseOnFocusLoss() {
    options_.pauseOnFocusLoss = !options_.pauseOnFocusLoss;
    ApplyOptions();
}

void SettingsMenu::ToggleGhosts() {
    options_.ghosts = !options_.ghosts;
    ApplyOptions();
}

void SettingsMenu::ResetToDefaults() {
    // Both copies are replaced before either is applied, because ApplyControls ends in a Refresh
    // that draws the options as well.
    bindings_ = ControlBindings::Defaults();
    options_ = GameOptions{};
    ApplyControls();
    ApplyOptions();
    SetMessage("Every setting is back to its default.");
}

void SettingsMenu::SetMessage(std::string message) {
    message_ = std::move(message);
    // Reads the member, as the parameter has been moved from.
    SetCaption(MessageLabel, message_);
}

void SettingsMenu::Refresh() {
    // Keys, pad buttons and both caption arrays share one index, the numeric value of the
    // RideAction.
    for (int i = 0; i < kRideActionCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        SetCaption(KeyCaptions[index], KeysCaption(bindings_.keys[index]));
        const auto& pad = bindings_.pad[index];
        // Without a pad button the caption names the analogue control instead: index 0 and 1 the
        // triggers, later ones the left stick.
        SetCaption(PadCaptions[index], pad ? PadButtonName(*pad)
                                           : (i == 0   ? "Right trigger"
                                              : i == 1 ? "Left trigger"
                                                       : "Left stick"));
    }
    SetCaption(DeadZoneCaption, fmt::format("Stick dead zone: {:.2f}", bindings_.deadZone));
    SetCaption(TiltCaption, fmt::format("Tilt sensitivity: {:.2f}", bindings_.tiltSensitivity));
    SetCaption(MasterCaption, "Master volume: " + Percent(options_.masterVolume));
    SetCaption(MusicCaption, "Music volume: " + Percent(options_.musicVolume));
    SetCaption(EffectsCaption, "Effects volume: " + Percent(options_.effectsVolume));
    SetCaption(GraphicsCaption,
               std::string("Graphics: ") + GameOptions::QualityName(options_.graphicsQuality));
    SetCaption(FpsCaption, "FPS counter: " + OnOff(options_.fpsCounter));
    SetCaption(FullScreenCaption, "Full screen: " + OnOff(options_.fullScreen));
    SetCaption(PauseCaption, "Pause on focus loss: " + OnOff(options_.pauseOnFocusLoss));
    SetCaption(GhostsCaption, "Course ghosts: " + OnOff(options_.ghosts));
}

}  // namespace tr
