#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "input/ControlBindings.h"
#include "menus/GameOptions.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Label;
class ScreenOptionHighlightHandler;

/// The settings page: press-to-bind keys and pad buttons for the riding actions (conflicts are
/// refused with a message), the sticks' dead zone, tilt sensitivity, the three volumes, the
/// graphics quality, the fps counter, full screen and pausing on focus loss, and a reset to the
/// defaults. Every change is applied and stored at once. Sits on the page's object, which is
/// shown over the scene's other pages. Main thread only.
class SettingsMenu : public Component {
public:
    static inline Handle<SettingsMenu> Instance;

    /// Step of the dead zone and of the tilt sensitivity, and of the volumes (0..1).
    static constexpr float kDeadZoneStep = 0.05f;
    static constexpr float kTiltStep = 0.25f;
    static constexpr float kVolumeStep = 0.1f;

    /// Captions the page shows the values in (set by the page builder).
    std::array<Handle<Label>, kRideActionCount> KeyCaptions;
    std::array<Handle<Label>, kRideActionCount> PadCaptions;
    Handle<Label> DeadZoneCaption, TiltCaption, MasterCaption, MusicCaption, EffectsCaption, GraphicsCaption,
        FpsCaption, FullScreenCaption, PauseCaption, GhostsCaption, MessageLabel;
    /// The page's navigation (held while a key is being bound).
    Handle<ScreenOptionHighlightHandler> Navigation;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void Open();
    void Close();

    /// The next keyboard key (or pad button) pressed becomes the action's; Escape cancels.
    void BeginBindKey(RideAction action);
    void BeginBindPad(RideAction action);
    bool IsBinding() const { return binding_.has_value(); }

    /// Each step goes up and wraps to the lowest value past the highest.
    void StepDeadZone();
    void StepTiltSensitivity();
    /// 0 master, 1 music, 2 effects; each step goes down by 10 % and wraps from 0 to 100 %.
    void StepVolume(int which);
    void StepGraphicsQuality();
    void ToggleFpsCounter();
    void ToggleFullScreen();
    void TogglePauseOnFocusLoss();
    void ToggleGhosts();
    void ResetToDefaults();

    const ControlBindings& Bindings() const { return bindings_; }
    const GameOptions& Options() const { return options_; }
    /// The message line ("" when none).
    const std::string& Message() const { return message_; }

private:
    struct Binding {
        RideAction action;
        bool pad;
        std::int64_t startedFrame;
    };
    void FinishBinding(const std::optional<std::string>& refusal);
    void ApplyControls();
    void ApplyOptions();
    void Refresh();
    void SetMessage(std::string message);
    void ReadBindingInput();

    ControlBindings bindings_;
    GameOptions options_;
    std::optional<Binding> binding_;
    std::string message_;
};

}  // namespace tr
