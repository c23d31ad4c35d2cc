#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tr {

/// A key, mouse button or game-controller button, by the numbering the game's button maps are
/// written in: printable keys use their lower-case ASCII code ('a' = 97, '0' = 48), special keys
/// start at 256, mouse buttons at 323 and controller buttons at 330.
///
/// Controller buttons: `JoystickButton0 + n` is button n of any controller; button n of the
/// controller in joystick slot k (0-based) is `JoystickButtonKey(k + 1, n)`. Button numbers follow
/// `GamepadButton`.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Pause = 19,
    Escape = 27,
    Space = 32,
    Quote = 39,
    Comma = 44,
    Minus = 45,
    Period = 46,
    Slash = 47,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Semicolon = 59,
    Equals = 61,
    LeftBracket = 91,
    Backslash = 92,
    RightBracket = 93,
    BackQuote = 96,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    Keypad0 = 256,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadPeriod = 266,
    KeypadDivide,
    KeypadMultiply,
    KeypadMinus,
    KeypadPlus,
    KeypadEnter,
    KeypadEquals,
    UpArrow = 273,
    DownArrow,
    RightArrow,
    LeftArrow,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    F1 = 282,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    F13,
    F14,
    F15,
    Numlock = 300,
    CapsLock,
    ScrollLock,
    RightShift,
    LeftShift,
    RightControl,
    LeftControl,
    RightAlt,
    LeftAlt,
    RightCommand,
    LeftCommand,
    Menu = 319,
    /// Left, right and middle mouse buttons, then two side buttons.
    Mouse0 = 323,
    Mouse1,
    Mouse2,
    Mouse3,
    Mouse4,
    /// Button 0 of any controller; buttons 0..19 follow.
    JoystickButton0 = 330,
    /// One past the last code: controller slots 1..8 with 20 buttons each follow JoystickButton19.
    kEnd = 510,
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::kEnd);
/// Buttons per controller that have key codes.
inline constexpr int kJoystickKeyButtons = 20;
/// Controller slots that have their own key codes (1..8).
inline constexpr int kJoystickKeySlots = 8;

/// Key code of button `button` (0..19) of controller `joystick` (0 = any controller, 1..8 = slot
/// joystick − 1). KeyCode::None when out of range.
constexpr KeyCode JoystickButtonKey(int joystick, int button) {
    if (joystick < 0 || joystick > kJoystickKeySlots || button < 0 || button >= kJoystickKeyButtons) {
        return KeyCode::None;
    }
    return static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + joystick * kJoystickKeyButtons +
                                button);
}

/// True for codes inside 0..kEnd (any value in range reads; unnamed ones simply never go down).
constexpr bool IsValidKeyCode(KeyCode key) {
    return static_cast<int>(key) >= 0 && static_cast<int>(key) < kKeyCodeCount;
}

/// Readable name: "W", "UpArrow", "Mouse0", "JoystickButton3", "Joystick2Button5"; "Key123" for
/// codes without a name.
std::string KeyCodeName(KeyCode key);
/// Parses the names KeyCodeName gives (letters in either case); no value for anything else.
std::optional<KeyCode> ParseKeyCode(std::string_view name);

}  // namespace tr
