/*
 * Turns SDL events into the game's own input calls on InputFeed and sends rumble back to the
 * controllers. Handle is the entry point: it translates keys, buttons and axes, and converts
 * pointer positions to drawable pixels using the sizes last given to SetSizes. Controllers are
 * opened and closed as their device events arrive and are kept by SDL instance id, which is also
 * the device id that InputFeed sees. ApplyRumble uses that id to find the pad a request is meant
 * for.
 */
#include "platform/backend/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/input/InputFeed.h"

namespace tr {
namespace {

// Face buttons are mapped by position rather than by label, so A becomes South and Y becomes
// North. Buttons without a counterpart give no value, and Handle then feeds nothing.
std::optional<GamepadButton> TranslateButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return GamepadButton::Guide;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

// SDL numbers the middle button before the right one, while the game uses 0 left, 1 right, 2
// middle, so subtracting one would swap them. -1 marks a button the game does not know.
int MouseButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

}  // namespace

// Each subsystem may fail on its own without stopping the game; the flags record which ones
// started, so that the destructor quits just those.
SdlInput::SdlInput() {
    // note: SDL_INIT_GAMECONTROLLER loads the mapping database SDL ships with.
    controllersStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!controllersStarted_) Log::Warningf("Game controllers are not available: {}", SDL_GetError());
    sensorsStarted_ = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
    if (sensorsStarted_) {
        // Stops at the first accelerometer that opens. A failed open leaves the pointer null, so
        // the loop goes on to the next sensor.
        for (int i = 0; i < SDL_NumSensors() && !accelerometer_; ++i) {
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accelerometer_ = SDL_SensorOpen(i);
        }
    }
}

// Devices are closed before the subsystem they belong to is shut down.
SdlInput::~SdlInput() {
    for (auto& [id, controller] : controllers_)
        SDL_GameControllerClose(controller);
    controllers_.clear();
    if (accelerometer_) SDL_SensorClose(accelerometer_);
    if (sensorsStarted_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Handle divides by the window size, so a size of 0 is raised to 1 here.
void SdlInput::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    windowWidth_ = std::max(windowWidth, 1);
    windowHeight_ = std::max(windowHeight, 1);
    drawableWidth_ = std::max(drawableWidth, 1);
    drawableHeight_ = std::max(drawableHeight, 1);
}

// Maps an SDL key code to the game's key, or to no value when there is none. Three groups are
// tried in turn: codes both sides share, keys matched one by one, and function keys worked out by
// offset.
std::optional<KeyCode> SdlInput::TranslateKey(std::int32_t key) {
    // Printable keys: SDL uses the same lower-case codes.
    if ((key >= SDLK_SPACE && key <= SDLK_z && key != SDLK_CARET) || key == SDLK_BACKSPACE ||
        key == SDLK_TAB || key == SDLK_RETURN || key == SDLK_ESCAPE || key == SDLK_DELETE ||
        key == SDLK_PAUSE) {
        if (key >= 'A' && key <= 'Z') return std::nullopt;  // SDL never reports these
        // The plain cast relies on KeyCode having the same numbers as SDL for these keys: 'a' is
        // 97 in both. The caret is left out of the range above, falls through the rest and gives
        // no value.
        return static_cast<KeyCode>(key);
    }
    switch (key) {
        case SDLK_KP_0:
            return KeyCode::Keypad0;
        case SDLK_KP_1:
            return KeyCode::Keypad1;
        case SDLK_KP_2:
            return KeyCode::Keypad2;
        case SDLK_KP_3:
            return KeyCode::Keypad3;
        case SDLK_KP_4:
            return KeyCode::Keypad4;
        case SDLK_KP_5:
            return KeyCode::Keypad5;
        case SDLK_KP_6:
            return KeyCode::Keypad6;
        case SDLK_KP_7:
            return KeyCode::Keypad7;
        case SDLK_KP_8:
            return KeyCode::Keypad8;
        case SDLK_KP_9:
            return KeyCode::Keypad9;
        case SDLK_KP_PERIOD:
            return KeyCode::KeypadPeriod;
        case SDLK_KP_DIVIDE:
            return KeyCode::KeypadDivide;
        case SDLK_KP_MULTIPLY:
            return KeyCode::KeypadMultiply;
        case SDLK_KP_MINUS:
            return KeyCode::KeypadMinus;
        case SDLK_KP_PLUS:
            return KeyCode::KeypadPlus;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_KP_EQUALS:
            return KeyCode::KeypadEquals;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_NUMLOCKCLEAR:
            return KeyCode::Numlock;
        case SDLK_CAPSLOCK:
            return KeyCode::CapsLock;
        case SDLK_SCROLLLOCK:
            return KeyCode::ScrollLock;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RGUI:
            return KeyCode::RightCommand;
        case SDLK_LGUI:
            return KeyCode::LeftCommand;
        case SDLK_MENU:
            return KeyCode::Menu;
        case SDLK_CLEAR:
            return KeyCode::Clear;
        default:
            break;
    }
    // Function keys run in sequence, so the distance from F1 carries over: F5 is F1 plus 4. F13 to
    // F15 need their own base because SDL's codes do not continue directly from F12.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    if (key >= SDLK_F13 && key <= SDLK_F15)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F13) + (key - SDLK_F13));
    return std::nullopt;
}

// Feeds one event and returns true for the kinds handled here, even when nothing was fed, as with
// an unknown key. Window events return false even after a focus loss was acted on. PollInput
// ignores the result and shows every event to its own handling and the hooks.
bool SdlInput::Handle(const SDL_Event& event) {
    // Window points (top-left origin) to drawable pixels (bottom-left origin).
    const float sx = static_cast<float>(drawableWidth_) / windowWidth_;
    const float sy = static_cast<float>(drawableHeight_) / windowHeight_;
    auto point = [&](int x, int y) { return Vector2{x * sx, static_cast<float>(drawableHeight_) - y * sy}; };
    // SDL gives finger positions as fractions of the window, so they are multiplied by the
    // drawable size directly: (0.25, 0.25) on 2560x1440 becomes (640, 1080).
    auto finger = [&](float x, float y) { return Vector2{x * drawableWidth_, (1.0f - y) * drawableHeight_}; };
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const auto key = TranslateKey(event.key.keysym.sym);
            if (!key) return true;
            if (event.type == SDL_KEYDOWN) {
                // Only the first press counts; the repeats SDL sends while a key is held are
                // dropped.
                if (event.key.repeat == 0) InputFeed::KeyDown(*key);
            } else {
                InputFeed::KeyUp(*key);
            }
            return true;
        }
        // Typed text comes separately from key presses because the keyboard layout and input
        // method decide the characters.
        case SDL_TEXTINPUT:
            InputFeed::TextInput(event.text.text);
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;  // a finger, fed below
            InputFeed::MouseMoved(point(event.motion.x, event.motion.y));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also reports a touch as a made-up mouse event. Feeding both would count one tap
            // twice, so the mouse copy is dropped here and for motion and the wheel.
            if (event.button.which == SDL_TOUCH_MOUSEID) return true;
            const int button = MouseButton(event.button.button);
            if (button < 0) return true;
            const Vector2 at = point(event.button.x, event.button.y);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                InputFeed::MouseButtonDown(button, at);
            } else {
                InputFeed::MouseButtonUp(button, at);
            }
            return true;
        }
        case SDL_MOUSEWHEEL:
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return true;
            InputFeed::MouseWheel({static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)});
            return true;
        case SDL_FINGERDOWN:
            InputFeed::TouchBegan(event.tfinger.fingerId, finger(event.tfinger.x, event.tfinger.y));
            return true;
        case SDL_FINGERMOTION:
            InputFeed::TouchMoved(event.tfinger.fingerId, finger(event.tfinger.x, event.tfinger.y));
            return true;
        case SDL_FINGERUP:
            InputFeed::TouchEnded(event.tfinger.fingerId, finger(event.tfinger.x, event.tfinger.y));
            return true;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device "which" is a device index, but for a removed one it is the
            // instance id, so the two methods take different kinds of number.
            OpenController(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(event.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const auto button = TranslateButton(event.cbutton.button))
                InputFeed::GamepadButton(event.cbutton.which, *button,
                                         event.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            // SDL axes run from -32768 to 32767. Dividing by 32767 makes the lowest value slightly
            // less than -1, which the max pulls back to -1. Triggers start at 0 and so give 0 to
            // 1.
            const float value = std::max(-1.0f, event.caxis.value / 32767.0f);
            switch (event.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    InputFeed::GamepadAxis(event.caxis.which, GamepadAxis::LeftX, value);
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    // SDL's stick y grows downwards; the sign is flipped so that pushing up gives
                    // a positive value. The right stick is treated the same way.
                    InputFeed::GamepadAxis(event.caxis.which, GamepadAxis::LeftY, -value);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    InputFeed::GamepadAxis(event.caxis.which, GamepadAxis::RightX, value);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    InputFeed::GamepadAxis(event.caxis.which, GamepadAxis::RightY, -value);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    InputFeed::GamepadAxis(event.caxis.which, GamepadAxis::LeftTrigger, value);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    InputFeed::GamepadAxis(event.caxis.which, GamepadAxis::RightTrigger, value);
                    break;
                default:
                    break;
            }
            return true;
        }
        case SDL_SENSORUPDATE:
            // Updates from sensors other than the one opened by the constructor are ignored.
            if (accelerometer_ && event.sensor.which == SDL_SensorGetInstanceID(accelerometer_)) {
                // SDL reports m/s^2; the game reads g.
                const float g = SDL_STANDARD_GRAVITY;
                InputFeed::Acceleration(
                    {event.sensor.data[0] / g, event.sensor.data[1] / g, event.sensor.data[2] / g});
            }
            return true;
        case SDL_WINDOWEVENT:
            // Held input is let go here, before PollInput feeds the focus change itself, since
            // releases may happen while another window has the focus.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) InputFeed::ReleaseAll();
            return false;
        default:
            return false;
    }
}

// Takes a device index, which is valid only for the current device list, and stores the pad under
// its instance id, which stays the same while it is plugged in. Joysticks that SDL has no
// controller mapping for are skipped.
void SdlInput::OpenController(int deviceIndex) {
    if (!controllersStarted_ || !SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warningf("Cannot open game controller {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (controllers_.count(id)) {
        // SDL counts how often a controller is opened, so this close only gives back the extra
        // open, and the stored handle stays usable.
        SDL_GameControllerClose(controller);  // already open (SDL reports present pads twice)
        return;
    }
    controllers_[id] = controller;
    const char* name = SDL_GameControllerName(controller);
    InputFeed::JoystickAdded(id, name ? name : "Controller");
}

// An id that was never stored, such as a pad that failed to open, is ignored, so JoystickRemoved
// is fed only for pads announced by JoystickAdded.
void SdlInput::CloseController(std::int32_t instanceId) {
    auto it = controllers_.find(instanceId);
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    InputFeed::JoystickRemoved(instanceId);
}

// Runs at the end of PollInput, after device events, so a request for a pad unplugged in that poll
// finds no entry and is dropped.
void SdlInput::ApplyRumble() {
    for (const RumbleRequest& request : InputFeed::TakeRumbleRequests()) {
        auto it = controllers_.find(static_cast<SDL_JoystickID>(request.deviceId));
        if (it == controllers_.end()) continue;
        // Maps 0 to 1 onto SDL's 16-bit range: 0.5 becomes 32767. Clamping comes before the cast
        // because converting an out-of-range float to an unsigned type is undefined.
        const auto strength = [](float v) {
            return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f);
        };
        // Seconds become milliseconds and are capped at five: 2.5 gives 2500, while 8 gives 5000.
        const auto ms = static_cast<Uint32>(std::clamp(request.seconds, 0.0f, 5.0f) * 1000.0f);
        SDL_GameControllerRumble(it->second, strength(request.lowFrequency), strength(request.highFrequency),
                                 ms);
    }
}

}  // namespace tr
