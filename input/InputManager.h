#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/PlayerInput.h"
#include "input/InputTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

/// Which kind of device the player used last; it drives the game and the state report's "input".
enum class InputDevice : std::uint8_t { Touch, Keyboard, Controller };

/// The single place riding, driving and menu code read the player's intent from. It merges the
/// on-screen pedals and buttons, tilt and the touch joystick (all virtual axes), the platform's
/// named axes (keyboard), and game controllers read through the per-family button map, into
/// throttle, steering, wheelie, handbrake, nitro, menu navigation, confirm, back and four face
/// buttons. It also decides whether a controller drives the game: pad input makes it the input
/// device, a touch or a keyboard key hands the game back, unplugging it switches the HUD back to
/// the touch layout.
///
/// Logical buttons are sampled at most once per frame (a per-frame cache), and the cache belongs
/// to the frame it was filled in, so a component that reads before the manager's own Update still
/// sees this frame's devices. The first manager created keeps the registration. Main thread only.
class InputManager : public Component, public PlayerInput {
public:
    /// The registered manager: the first one created.
    static inline Handle<InputManager> Instance;

    /// Logical button names of the button map.
    static constexpr const char* kRightTrigger = "right_trigger";
    static constexpr const char* kLeftTrigger = "left_trigger";
    static constexpr const char* kBtnBottom = "btn_bottom";
    static constexpr const char* kBtnLeft = "btn_left";
    static constexpr const char* kBtnTop = "btn_top";
    static constexpr const char* kBtnRight = "btn_right";
    static constexpr const char* kBtnStart = "btn_start";
    static constexpr const char* kBtnSelect = "btn_select";
    static constexpr const char* kDpadUp = "dpad_up";
    static constexpr const char* kDpadDown = "dpad_down";
    static constexpr const char* kDpadLeft = "dpad_left";
    static constexpr const char* kDpadRight = "dpad_right";
    static constexpr const char* kLeftAnalogHorizontal = "left_analog_horizontal";
    static constexpr const char* kLeftAnalogVertical = "left_analog_vertical";
    static constexpr const char* kLeftBumper = "left_bumper";
    static constexpr const char* kRightBumper = "right_bumper";
    /// Keyboard-only rows: Tab moves the menu highlight on; the vehicle key opens the vehicle choice.
    static constexpr const char* kMenuNext = "menu_next";
    static constexpr const char* kVehicleKey = "key_vehicle";

    /// Virtual and platform axis names.
    static constexpr const char* kVerticalTouch = "Vertical_TouchInput";
    static constexpr const char* kHorizontalTouch = "Horizontal_TouchInput";
    static constexpr const char* kLeanTouch = "Lean_TouchInput";
    static constexpr const char* kVerticalExtra = "Vertical_Extra";
    static constexpr const char* kHorizontalExtra = "Horizontal_Extra";

    // --- scene values ---
    /// The button map, one row per logical button (content fills it; DefaultButtonMap()).
    std::vector<ButtonMapping> ButtonMap;

    // --- state ---
    std::vector<InputData> InputExtra;
    /// A named controller is connected (recomputed every frame).
    bool IsControllerAvailable = false;
    /// The controller is the current input device.
    bool IsControllerActive = false;
    /// The first connected controller with a non-empty name.
    ControllerData MainController;
    std::vector<ControllerData> ConnectedControllers;
    bool HasGaveControllerWarning = false;
    float LastMenuNavigation = 0.0f;
    bool LastMenuConfirm = false;
    bool LastBackscreenKey = false;
    bool LastTopButton = false;
    bool LastRightButton = false;
    bool LastBottomButton = false;
    bool LastLeftButton = false;
    bool LastLeftBumperButton = false;
    bool LastRightBumperButton = false;
    bool LastVehicleKey = false;
    /// A cut-scene holds the player: the riding queries read 0 while it is set.
    bool cutscene = false;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // --- axis layer ---
    /// clamp(platform axis + virtual axis, −1, 1).
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;
    /// Sets a virtual axis, adding it when it is new.
    void SetAxis(std::string_view name, float value) override;
    /// Straight to the platform: a positive key of a named axis, or a key, held / pressed this frame.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    /// The virtual value alone (0 for an axis never set).
    float GetExtraAxis(std::string_view name) const;

    // --- logical buttons ---
    /// The value of a logical button this frame in the column the driving device reads (0 for a
    /// name without a row).
    float GetControllerInputValue(std::string_view name);
    /// A pad button or stick other than the triggers, start and select is pressed.
    bool IsControllerInUse();

    // --- riding queries ---
    /// Throttle (+) and brake (−), −1..1.
    float GetAcceleration(MovementType type);
    /// Steering, left negative (the pad part is not clamped: both d-pad sides add 1).
    float GetHorizontalTurn(MovementType type);
    /// Wheelie / lean back (+) and lean forward (−).
    float GetWheelie();
    /// Handbrake and nitro, 0..1.
    float GetHandbrake();
    float GetNitro();

    // --- edge-detected buttons (each reports a change of its held state once) ---
    /// −1 (left / up) or 1 (right / down) on the frame the direction is pressed; 0 otherwise.
    float GetMenuNavigation();
    bool GetMenuConfirm();
    bool GetBackscreenKey() override;
    bool GetTopButton() override;
    bool GetRightButton() override;
    bool GetBottomButton();
    bool GetLeftButton();
    bool GetLeftBumperButton();
    bool GetRightBumperButton();

    // --- controller state ---
    void RefreshControllers();
    void SetControllerActiveState(bool active);
    void ShowKeyboardControlHelpPopup() override;
    bool IsControllerInputActive() const override { return IsControllerActive; }
    void SetCutscene(bool on) override { cutscene = on; }
    std::string MainControllerName() const override { return MainController.RefName; }

    /// The device driving the game now.
    InputDevice ActiveDevice() const;
    /// "touch", "keyboard" or "controller".
    static const char* DeviceName(InputDevice device);
    /// Menus may be walked without a pointer: a controller is connected or the keyboard drives.
    bool IsMenuNavigationAvailable() const;

private:
    /// The cache of logical values, valid for the frame it was filled in.
    struct ValueCache {
        std::int64_t frame = -1;
        std::unordered_map<std::string, float> values;
    };
    float ReadRow(const ButtonMapping& row, ButtonMapColumn column) const;
    float CachedValue(ValueCache& cache, std::string_view name, ButtonMapColumn column);
    const ButtonMapping* FindRow(std::string_view name) const;
    ButtonMapColumn PadColumn() const;
    ButtonMapColumn ReadColumn() const;
    bool Edge(bool held, bool& last);
    static void AddReportFields();
    void ScanControllers();
    void WarnTvWithoutDevice();
    void SwitchDevices();
    void HandleKeyboardShortcuts();
    bool KeyboardKeyPressedThisFrame() const;

    bool registered_ = false;
    bool keyboardDriving_ = false;
    ValueCache cache_;
    ValueCache padCache_;
};

}  // namespace tr
