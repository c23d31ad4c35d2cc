/*
 * Merges keys, pad buttons, platform axes and virtual axes into logical values, and decides
 * whether touch, keyboard or a controller drives the game. Each Update rescans the pads, then
 * picks the driving device, then runs the shortcuts; each step reads flags the step before it has
 * set. A query by logical name goes through a per-frame cache to a button-map row, and the driving
 * device chooses which column of that row is read. The riding queries give touch values priority
 * over the button map. The menu and button queries remember the last state they saw, so polling
 * one uses up the press.
 */
#include "input/InputManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "core/CameraRig.h"
#include "core/GameManager.h"
#include "core/MessagePopupManager.h"
#include "core/ScreenManager.h"
#include "core/VehicleRegistry.h"
#include "input/ButtonMap.h"
#include "input/ControlBindings.h"
#include "platform/core/Math.h"
#include "platform/core/Profile.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/Singleton.h"
#include "platform/scene/StateReport.h"
#include "services/FirebaseAnalyticsManager.h"
#include "services/JarLoader.h"

namespace tr {
namespace {

constexpr const char* kKeyboardHelpTitle = "Keyboard Controller Detected";
constexpr const char* kKeyboardHelpBody =
    "[FFFF00]W[-],[FFFF00]A[-],[FFFF00]S[-],[FFFF00]D[-] or [FFFF00]arrow keys[-] to accelerate and turn\n"
    "[FFFF00]Q[-] and [FFFF00]C[-] to toggle sirens in vehicle or toggle water on foot and toggle enter/exit "
    "vehicle";
constexpr const char* kTvWarningTitle = "No Input Device Connected!";
constexpr const char* kTvWarningBody =
    "This is the android TV version of this game!\nPlease connect a controller or android remote to be used "
    "as "
    "an input device!";

float Clamp(float value, float lo, float hi) { return std::min(std::max(value, lo), hi); }
float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

/// The axes the default button map reads on top of the platform's own.
void AddMapAxes() {
    // The check leaves an axis the platform already has under this name as it is, and keeps a
    // second Awake from adding it twice.
    if (!Input::HasAxis(kLeanKeysAxis)) {
        AxisConfig lean;
        lean.name = kLeanKeysAxis;
        lean.positiveKeys = {KeyCode::E};
        lean.negativeKeys = {KeyCode::F};
        Input::AddAxis(lean);
    }
    if (!Input::HasAxis(kStickDownAxis)) {
        // why: the map reads "down" as positive (a pulled-back stick lifts the front wheel and moves
        // the menu highlight on), the platform's stick reads up as positive.
        AxisConfig stick;
        stick.name = kStickDownAxis;
        stick.source = AxisSource::GamepadAxis;
        stick.axis = GamepadAxis::LeftY;
        // The stick has to read exactly 0 at rest, because IsControllerInUse takes any non-zero
        // value as a sign that the pad is being used.
        stick.dead = 0.19f;
        stick.invert = true;
        Input::AddAxis(stick);
    }
}

}  // namespace

// A second manager stops at the early return: it registers nothing, loads no map and adds no
// report fields. For the first one the order matters, as the default map must be in place before
// the control bindings are applied to the manager.
void InputManager::Awake() {
    registered_ = RegisterFirstInstance(Instance, this);
    if (!registered_) return;
    PlayerInput::Register(*this, *this);
    if (ButtonMap.empty()) ButtonMap = DefaultButtonMap();
    AddMapAxes();
    ControlBindings::Load().ApplyTo(*this);
    AddReportFields();
}

void InputManager::AddReportFields() {
    // The lambdas capture nothing and look the manager up on every call, so a field may still be
    // read after the manager is gone; it then reports an empty value.
    StateReport::SetField("input", [] {
        const InputManager* input = Instance.Get();
        return input ? StateReport::Json(DeviceName(input->ActiveDevice())) : StateReport::Json();
    });
    StateReport::SetField("controller", [] {
        const InputManager* input = Instance.Get();
        if (!input || !input->IsControllerAvailable) return StateReport::Json();
        return StateReport::Json(input->MainController.RefName);
    });
    // What the bike reads now (the sampling is cached per frame, so reading here changes nothing).
    StateReport::SetField("riding_input", [] {
        InputManager* input = Instance.Get();
        if (!input) return StateReport::Json();
        return StateReport::Json{{"acceleration", input->GetAcceleration(MovementType::Both)},
                                 {"turn", input->GetHorizontalTurn(MovementType::Both)},
                                 {"wheelie", input->GetWheelie()},
                                 {"handbrake", input->GetHandbrake()},
                                 {"nitro", input->GetNitro()}};
    });
}

void InputManager::OnDestroy() {
    // A manager that lost the registration in Awake must not remove the entries of the one that
    // holds it.
    if (!registered_) return;
    PlayerInput::Unregister(*this);
    UnregisterInstance(Instance, this);
}

void InputManager::Update() {
    TR_PROFILE_SCOPE("InputManager.Update");
    if (Input::GetKeyDown(KeyCode::H)) ShowKeyboardControlHelpPopup();
    // Must come before SwitchDevices, which relies on IsControllerAvailable, and on MainController
    // for the name it shows.
    ScanControllers();
    WarnTvWithoutDevice();
    SwitchDevices();
    HandleKeyboardShortcuts();
}

// Runs the camera, siren and vehicle-choice shortcuts while no controller drives. It uses the same
// edge queries that other code can call, so a press taken here is not reported again.
void InputManager::HandleKeyboardShortcuts() {
    // note: with a controller driving, the game manager reads the top and right buttons itself.
    if (IsControllerActive) return;
    ScreenManager* screens = ScreenManager::Instance.Get();
    GameManager* game = GameManager::Instance.Get();
    const bool riding = screens && screens->IsIngame() && game && !game->IsPaused;
    // The three edges are read before the riding check, so their flags follow the buttons in menus
    // too. A key already held when riding resumes then does not count as a new press.
    const bool camera = GetTopButton();
    const bool siren = GetRightButton();
    const bool vehicle = Edge(GetControllerInputValue(kVehicleKey) > 0.0f, LastVehicleKey);
    // Past this point screens and game are known to be non-null, which the vehicle branch depends
    // on.
    if (!riding) return;
    if (camera)
        if (CameraRig* rig = CameraRig::Current()) rig->NextCameraAngle();
    if (siren)
        if (VehicleRegistry* vehicles = VehicleRegistry::Current()) vehicles->NextSiren();
    if (vehicle) {
        screens->SetScreen(ScreenType::BikeSelect, false);
        game->SetPausedState(true);
    }
}

// --- axis layer ---------------------------------------------------------------------------------

float InputManager::GetExtraAxis(std::string_view name) const {
    for (const InputData& data : InputExtra)
        if (data.InputName == name) return data.Value;
    return 0.0f;
}

float InputManager::GetAxis(std::string_view name) const {
    // Opposite inputs cancel and equal ones saturate: 1 and -1 give 0, while 0.8 and 0.6 add up to
    // 1.4 and read as 1.
    return Clamp(Input::GetAxis(name) + GetExtraAxis(name), -1.0f, 1.0f);
}

float InputManager::GetAxisRaw(std::string_view name) const {
    return Clamp(Input::GetAxisRaw(name) + GetExtraAxis(name), -1.0f, 1.0f);
}

// A value stays until it is written again; nothing here fades or clears it. Whoever writes an axis
// must therefore write 0 when its control is let go. Updating in place keeps one entry per name,
// which GetExtraAxis relies on because it returns the first match.
void InputManager::SetAxis(std::string_view name, float value) {
    for (InputData& data : InputExtra) {
        if (data.InputName == name) {
            data.Value = value;
            return;
        }
    }
    InputExtra.push_back(InputData{std::string(name), value});
}

bool InputManager::GetButton(std::string_view name) { return Input::GetButton(name); }
bool InputManager::GetButtonDown(std::string_view name) { return Input::GetButtonDown(name); }
bool InputManager::GetKey(KeyCode key) { return Input::GetKey(key); }
bool InputManager::GetKeyDown(KeyCode key) { return Input::GetKeyDown(key); }

// --- logical buttons ----------------------------------------------------------------------------

const ButtonMapping* InputManager::FindRow(std::string_view name) const {
    for (const ButtonMapping& row : ButtonMap)
        if (row.RefName == name) return &row;
    return nullptr;
}

float InputManager::ReadRow(const ButtonMapping& row, ButtonMapColumn column) const {
    const ButtonColumn& cell = row.Column(column);
    // Starting below every real value lets a negative axis through: a lone axis at -0.7 reads
    // -0.7, where a start at 0 would turn it into 0.
    float best = -std::numeric_limits<float>::infinity();
    bool any = false;
    if (cell.Type == InputType::Key) {
        for (KeyCode key : cell.KeyName) {
            best = std::max(best, Input::GetKey(key) ? 1.0f : 0.0f);
            any = true;
        }
    } else {
        for (const std::string& axis : cell.AxisName) {
            best = std::max(best, GetAxis(axis));
            any = true;
        }
    }
    // A cell with no keys or axes reads 0 instead of the negative infinity the search started
    // from.
    return any ? best : 0.0f;
}

ButtonMapColumn InputManager::PadColumn() const {
    return ChooseColumn(IsControllerAvailable, MainController);
}

ButtonMapColumn InputManager::ReadColumn() const {
    // note: while the keyboard drives, a connected pad's column is not read, so that keys such as
    // the handbrake keep working; the pad takes over again with its first input.
    return keyboardDriving_ && !IsControllerActive ? ButtonMapColumn::Keyboard : PadColumn();
}

// Entries are stored by name alone, without the column. Reads that may want different columns in
// the same frame need separate caches, hence cache_ for the driving device and padCache_ for the
// pad.
float InputManager::CachedValue(ValueCache& cache, std::string_view name, ButtonMapColumn column) {
    // The frame number is compared on each read, not reset in Update, so whichever component reads
    // first in a frame starts the fresh cache.
    if (cache.frame != Time::FrameCount()) {
        cache.values.clear();
        cache.frame = Time::FrameCount();
    }
    const std::string key(name);
    if (auto found = cache.values.find(key); found != cache.values.end()) return found->second;
    const ButtonMapping* row = FindRow(name);
    // A name without a row is cached as 0 as well, so the rows are searched for it only once per
    // frame.
    const float value = row ? ReadRow(*row, column) : 0.0f;
    cache.values.emplace(key, value);
    return value;
}

float InputManager::GetControllerInputValue(std::string_view name) {
    return CachedValue(cache_, name, ReadColumn());
}

// Reads the pad's column whichever device drives; otherwise a pad could not take over from the
// keyboard. On an Android TV build it answers true without looking at the buttons, so callers must
// check IsControllerAvailable themselves, as SwitchDevices does.
bool InputManager::IsControllerInUse() {
    const GameManager* game = GameManager::Instance.Get();
    if (game && game->IsAndroidTVBuild) return true;
    const ButtonMapColumn column = PadColumn();
    for (const ButtonMapping& row : ButtonMap) {
        const std::string& name = row.RefName;
        if (name.find("trigger") != std::string::npos || name == kBtnSelect || name == kBtnStart) continue;
        // Compared with 0 and not tested for a positive value, so a stick pushed to its negative
        // side counts too.
        if (CachedValue(padCache_, name, column) != 0.0f) return true;
    }
    return false;
}

// --- riding queries -----------------------------------------------------------------------------

float InputManager::GetAcceleration(MovementType type) {
    if (cutscene) return 0.0f;
    if (type == MovementType::Rotation) return GetAxis(kVerticalExtra);
    // The strongest of the three sources counts, not their sum, so trigger and button together
    // still give at most 1. The clamp also turns a negative axis reading into 0, so throttle can
    // never act as brake.
    const float pos =
        Clamp01(std::max({GetControllerInputValue(kRightTrigger), GetControllerInputValue(kBtnBottom),
                          GetControllerInputValue(kDpadUp)}));
    const float neg =
        Clamp01(std::max({GetControllerInputValue(kLeftTrigger), GetControllerInputValue(kBtnLeft),
                          GetControllerInputValue(kDpadDown)}));
    const float a = type == MovementType::Movement
                        ? GetAxis(kVerticalTouch)
                        : Clamp(GetAxis(kVerticalTouch) + GetAxis(kVerticalExtra), -1.0f, 1.0f);
    return a != 0.0f ? a : pos - neg;
}

// Adds the d-pad to the stick, then lets a non-zero touch value replace the sum. Stick at 0.3 with
// d-pad left at 1 gives -0.7. Stick at 0.5 with d-pad right at 1 gives 1.5, so callers must accept
// values beyond 1.
float InputManager::GetHorizontalTurn(MovementType type) {
    if (cutscene) return 0.0f;
    if (type == MovementType::Rotation) return GetAxis(kHorizontalExtra);
    float c = GetControllerInputValue(kLeftAnalogHorizontal);
    const float l = GetControllerInputValue(kDpadLeft);
    const float r = GetControllerInputValue(kDpadRight);
    if (l == r) {
        c += l;
    } else if (l > 0.0f) {
        c -= l;
    } else if (r > 0.0f) {
        c += r;
    }
    const float a = type == MovementType::Movement
                        ? GetAxis(kHorizontalTouch)
                        : Clamp(GetAxis(kHorizontalTouch) + GetAxis(kHorizontalExtra), -1.0f, 1.0f);
    return a != 0.0f ? a : c;
}

float InputManager::GetWheelie() {
    if (cutscene) return 0.0f;
    const float lean = GetAxis(kLeanTouch);
    // The touch lean wins whenever it is non-zero; the stick row is read only when it is 0.
    return lean != 0.0f ? lean : GetControllerInputValue(kLeftAnalogVertical);
}

float InputManager::GetHandbrake() { return cutscene ? 0.0f : GetControllerInputValue(kLeftBumper); }
float InputManager::GetNitro() { return cutscene ? 0.0f : GetControllerInputValue(kRightBumper); }

// --- edge-detected buttons ----------------------------------------------------------------------

bool InputManager::Edge(bool held, bool& last) {
    if (held == last) return false;
    last = held;
    return held;
}

// Adds d-pad, stick and the menu-next key into one direction and reports it only when the sum
// differs from the last one seen. The return to 0 is stored too, which lets the next press in the
// same direction count again.
float InputManager::GetMenuNavigation() {
    float n = 0.0f;
    const float left = GetControllerInputValue(kDpadLeft);
    const float right = GetControllerInputValue(kDpadRight);
    if (left == right) {
        n = left;
    } else if (left > 0.0f) {
        n = -left;
    } else if (right > 0.0f) {
        n = right;
    }
    const float up = GetControllerInputValue(kDpadUp);
    const float down = GetControllerInputValue(kDpadDown);
    if (up == down) {
        n += up;
    } else if (up > 0.0f) {
        n -= up;
    } else if (down > 0.0f) {
        n += down;
    }
    const float vertical = GetControllerInputValue(kLeftAnalogVertical);
    const float horizontal = GetControllerInputValue(kLeftAnalogHorizontal);
    // The stick's vertical part goes first; the sideways part is used only when the vertical one
    // is exactly 0, so a diagonal push is not counted twice.
    if (vertical != 0.0f) {
        n += vertical;
    } else if (horizontal != 0.0f) {
        n += horizontal;
    }
    n += GetControllerInputValue(kMenuNext);
    // Limits the sum to one step: d-pad right and the menu-next key together make 2 and return 1.
    n = Clamp(n, -1.0f, 1.0f);
    if (n == LastMenuNavigation) return 0.0f;
    LastMenuNavigation = n;
    return n;
}

// Both buttons share one flag, so pressing the second while the first is held gives no new
// confirm. The flag is separate from the one in GetBottomButton, so each of the two queries can
// report the same press.
bool InputManager::GetMenuConfirm() {
    const bool held = GetControllerInputValue(kBtnStart) > 0.0f || GetControllerInputValue(kBtnBottom) > 0.0f;
    return Edge(held, LastMenuConfirm);
}

bool InputManager::GetBackscreenKey() {
    // note: read from the pad's column even while the keyboard drives (the keyboard column has no
    // back button; Escape is read by itself), so that the pad's Back answers whichever device
    // was used last.
    return Edge(CachedValue(padCache_, kBtnSelect, PadColumn()) > 0.0f, LastBackscreenKey);
}
bool InputManager::GetTopButton() { return Edge(GetControllerInputValue(kBtnTop) > 0.0f, LastTopButton); }
bool InputManager::GetRightButton() {
    return Edge(GetControllerInputValue(kBtnRight) > 0.0f, LastRightButton);
}
bool InputManager::GetBottomButton() {
    return Edge(GetControllerInputValue(kBtnBottom) > 0.0f, LastBottomButton);
}
bool InputManager::GetLeftButton() { return Edge(GetControllerInputValue(kBtnLeft) > 0.0f, LastLeftButton); }
bool InputManager::GetLeftBumperButton() {
    return Edge(GetControllerInputValue(kLeftBumper) > 0.0f, LastLeftBumperButton);
}
bool InputManager::GetRightBumperButton() {
    return Edge(GetControllerInputValue(kRightBumper) > 0.0f, LastRightBumperButton);
}

// --- controller state ---------------------------------------------------------------------------

void InputManager::ScanControllers() {
    const std::vector<std::string> names = Input::GetJoystickNames();
    if (names.size() != ConnectedControllers.size()) RefreshControllers();
    IsControllerAvailable = false;
    for (std::size_t i = 0; i < ConnectedControllers.size(); ++i) {
        const std::vector<std::string> now = Input::GetJoystickNames();
        // The length test above misses one pad being swapped for another, so the names are
        // compared slot by slot. The index check guards the fresh list, which may be shorter than
        // the stored one.
        if (i >= now.size() || MakeControllerData(now[i]).RefName != ConnectedControllers[i].RefName) {
            RefreshControllers();
            continue;
        }
        if (!ConnectedControllers[i].RefName.empty() && !IsControllerAvailable) {
            IsControllerAvailable = true;
            MainController = ConnectedControllers[i];
        }
    }
}

// Rebuilds the list from nothing and leaves no main controller chosen; ScanControllers does that
// afterwards. A caller from outside sees IsControllerAvailable as false until the next scan.
void InputManager::RefreshControllers() {
    ConnectedControllers.clear();
    IsControllerAvailable = false;
    MainController = ControllerData{};
    bool keyboard = false;
    for (const std::string& name : Input::GetJoystickNames()) {
        ConnectedControllers.push_back(MakeControllerData(name));
        // The search is for lower case, which works because RefName holds the lower-cased name.
        keyboard = keyboard || ConnectedControllers.back().RefName.find("keyboard") != std::string::npos;
    }
    if (keyboard) ShowKeyboardControlHelpPopup();
}

void InputManager::WarnTvWithoutDevice() {
    const GameManager* game = GameManager::Instance.Get();
    if (!ConnectedControllers.empty() || !game || !game->IsAndroidTVBuild || HasGaveControllerWarning) return;
    // Set before the popup is tried, so the warning and its analytics event happen once per
    // manager, even when there is no popup manager.
    HasGaveControllerWarning = true;
    if (MessagePopupManager* popup = MessagePopupManager::Instance.Get())
        popup->ShowMessage(kTvWarningTitle, kTvWarningBody);
    const auto seconds = static_cast<long long>(std::nearbyint(Time::RealtimeSinceStartup()));
    FirebaseAnalyticsManager::LogEvent("TV Build No Input Devices",
                                       fmt::format("Logged {} seconds after app start!", seconds));
}

bool InputManager::KeyboardKeyPressedThisFrame() const {
    // Code 0 is skipped, and the scan stops before Mouse0, so a mouse click does not make the
    // keyboard the driving device. This depends on the order of the KeyCode values.
    for (int code = 1; code < static_cast<int>(KeyCode::Mouse0); ++code)
        if (Input::GetKeyDown(static_cast<KeyCode>(code))) return true;
    return false;
}

// Moves control between the devices. Touch beats a key pressed in the same frame, and the pad
// cannot take over while a finger is down. keyboardDriving_ stays set after the key is released,
// until a touch or the pad clears it.
void InputManager::SwitchDevices() {
    const bool touching = Input::TouchCount() > 0;
    if (touching) {
        keyboardDriving_ = false;
    } else if (KeyboardKeyPressedThisFrame()) {
        keyboardDriving_ = true;
    }
    // A touch or a key takes the game from the pad, and so does the pad going away.
    const bool padLetGo = !IsControllerAvailable || touching || keyboardDriving_;
    if (IsControllerActive && padLetGo) {
        SetControllerActiveState(false);
    } else if (IsControllerAvailable && !IsControllerActive && IsControllerInUse() && !touching) {
        // Without this, the next frame would find keyboardDriving_ still set and take the game
        // straight back from the pad.
        keyboardDriving_ = false;
        SetControllerActiveState(true);
    }
}

// Does not compare with the old state, so every call shows a toast and sets the UI mode again;
// SwitchDevices calls it only on a change. The flag is set first so that code called from here
// already sees the new device.
void InputManager::SetControllerActiveState(bool active) {
    IsControllerActive = active;
    GameManager* game = GameManager::Instance.Get();
    if (active) {
        JarLoader::DisplayToastMessage("Now using " + MainController.RefName + " for game input!");
        if (game) game->SetControllerUIMode();
        ScreenManager* screens = ScreenManager::Instance.Get();
        // The control choice screen is left for the game once a controller drives.
        if (screens && screens->IsScreenActive(ScreenType::ControlSelect))
            screens->SetScreen(ScreenType::Ingame, true);
        return;
    }
    // IsControllerAvailable tells a handover from an unplugged pad, so the scan must have run
    // first. Handing over to the keyboard also comes through here and sets the touch UI mode.
    JarLoader::DisplayToastMessage(IsControllerAvailable
                                       ? "Now using touch for game input!"
                                       : "Controller disconnected! Now using touch for game input!");
    if (game) game->SetTouchUIMode();
}

void InputManager::ShowKeyboardControlHelpPopup() {
    if (MessagePopupManager* popup = MessagePopupManager::Instance.Get())
        popup->ShowMessage(kKeyboardHelpTitle, kKeyboardHelpBody);
}

InputDevice InputManager::ActiveDevice() const {
    if (IsControllerActive) return InputDevice::Controller;
    return keyboardDriving_ ? InputDevice::Keyboard : InputDevice::Touch;
}

const char* InputManager::DeviceName(InputDevice device) {
    switch (device) {
        case InputDevice::Keyboard:
            return "keyboard";
        case InputDevice::Controller:
            return "controller";
        case InputDevice::Touch:
            break;
    }
    // Shared by Touch and by a value outside the enum, so the result is never null.
    return "touch";
}

// A connected pad counts even while touch drives.
bool InputManager::IsMenuNavigationAvailable() const { return IsControllerAvailable || keyboardDriving_; }

}  // namespace tr
