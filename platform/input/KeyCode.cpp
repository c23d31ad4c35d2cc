/*
 * Converts key codes to readable names and back. Both directions search one table of irregular
 * names first, then handle letters, digits, keypad digits, function keys, mouse buttons and
 * controller buttons by arithmetic on the code. The numeric bases in that arithmetic repeat the
 * values of the KeyCode enum, so the enum, KeyCodeName and ParseKeyCode have to change together.
 * Nothing here holds state, and a name that can't be parsed yields no value.
 */
#include "platform/input/KeyCode.h"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "platform/core/Text.h"

namespace tr {
namespace {

struct NamedKey {
    KeyCode key;
    const char* name;
};

// Holds the names that can't be computed from a code. A new key outside the regular runs needs an
// entry here, otherwise KeyCodeName falls back to "Key" plus its number and ParseKeyCode doesn't
// recognise its name.
constexpr std::array kNamedKeys{
    NamedKey{KeyCode::None, "None"},
    NamedKey{KeyCode::Backspace, "Backspace"},
    NamedKey{KeyCode::Tab, "Tab"},
    NamedKey{KeyCode::Clear, "Clear"},
    NamedKey{KeyCode::Return, "Return"},
    NamedKey{KeyCode::Pause, "Pause"},
    NamedKey{KeyCode::Escape, "Escape"},
    NamedKey{KeyCode::Space, "Space"},
    NamedKey{KeyCode::Quote, "Quote"},
    NamedKey{KeyCode::Comma, "Comma"},
    NamedKey{KeyCode::Minus, "Minus"},
    NamedKey{KeyCode::Period, "Period"},
    NamedKey{KeyCode::Slash, "Slash"},
    NamedKey{KeyCode::Semicolon, "Semicolon"},
    NamedKey{KeyCode::Equals, "Equals"},
    NamedKey{KeyCode::LeftBracket, "LeftBracket"},
    NamedKey{KeyCode::Backslash, "Backslash"},
    NamedKey{KeyCode::RightBracket, "RightBracket"},
    NamedKey{KeyCode::BackQuote, "BackQuote"},
    NamedKey{KeyCode::Delete, "Delete"},
    NamedKey{KeyCode::KeypadPeriod, "KeypadPeriod"},
    NamedKey{KeyCode::KeypadDivide, "KeypadDivide"},
    NamedKey{KeyCode::KeypadMultiply, "KeypadMultiply"},
    NamedKey{KeyCode::KeypadMinus, "KeypadMinus"},
    NamedKey{KeyCode::KeypadPlus, "KeypadPlus"},
    NamedKey{KeyCode::KeypadEnter, "KeypadEnter"},
    NamedKey{KeyCode::KeypadEquals, "KeypadEquals"},
    NamedKey{KeyCode::UpArrow, "UpArrow"},
    NamedKey{KeyCode::DownArrow, "DownArrow"},
    NamedKey{KeyCode::RightArrow, "RightArrow"},
    NamedKey{KeyCode::LeftArrow, "LeftArrow"},
    NamedKey{KeyCode::Insert, "Insert"},
    NamedKey{KeyCode::Home, "Home"},
    NamedKey{KeyCode::End, "End"},
    NamedKey{KeyCode::PageUp, "PageUp"},
    NamedKey{KeyCode::PageDown, "PageDown"},
    NamedKey{KeyCode::Numlock, "Numlock"},
    NamedKey{KeyCode::CapsLock, "CapsLock"},
    NamedKey{KeyCode::ScrollLock, "ScrollLock"},
    NamedKey{KeyCode::RightShift, "RightShift"},
    NamedKey{KeyCode::LeftShift, "LeftShift"},
    NamedKey{KeyCode::RightControl, "RightControl"},
    NamedKey{KeyCode::LeftControl, "LeftControl"},
    NamedKey{KeyCode::RightAlt, "RightAlt"},
    NamedKey{KeyCode::LeftAlt, "LeftAlt"},
    NamedKey{KeyCode::RightCommand, "RightCommand"},
    NamedKey{KeyCode::LeftCommand, "LeftCommand"},
    NamedKey{KeyCode::Menu, "Menu"},
};

// Accepts one to three decimal digits and nothing else, so signs and spaces are refused. The
// length limit keeps the result at 999 or below, which rules out overflow; leading zeros pass, so
// "05" gives 5. Range checks are left to the caller.
std::optional<int> ParseSmallInt(std::string_view text) {
    if (text.empty() || text.size() > 3) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::string KeyCodeName(KeyCode key) {
    const int code = static_cast<int>(key);
    for (const auto& named : kNamedKeys) {
        if (named.key == key) return named.name;
    }
    // Letter codes are lower-case ASCII but names are upper-case: 119 - 97 = 22, and 'A' + 22 is
    // "W".
    if (key >= KeyCode::A && key <= KeyCode::Z) return std::string(1, static_cast<char>('A' + (code - 97)));
    if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9) return fmt::format("Alpha{}", code - 48);
    if (key >= KeyCode::Keypad0 && key <= KeyCode::Keypad9) return fmt::format("Keypad{}", code - 256);
    // Function keys count from 1, hence the extra one: 293 - 282 + 1 gives "F12".
    if (key >= KeyCode::F1 && key <= KeyCode::F15) return fmt::format("F{}", code - 282 + 1);
    if (key >= KeyCode::Mouse0 && key <= KeyCode::Mouse4) return fmt::format("Mouse{}", code - 323);
    // Splits the offset into blocks of 20 buttons, block 0 being any controller. Code 375 has
    // offset 45, so 45 / 20 = 2 and 45 % 20 = 5 give "Joystick2Button5".
    if (code >= static_cast<int>(KeyCode::JoystickButton0) && code < kKeyCodeCount) {
        const int offset = code - static_cast<int>(KeyCode::JoystickButton0);
        const int joystick = offset / kJoystickKeyButtons;
        const int button = offset % kJoystickKeyButtons;
        if (joystick == 0) return fmt::format("JoystickButton{}", button);
        return fmt::format("Joystick{}Button{}", joystick, button);
    }
    // Reached by gaps in the numbering, such as 60, and by values outside the enum's range.
    return fmt::format("Key{}", code);
}

std::optional<KeyCode> ParseKeyCode(std::string_view name) {
    for (const auto& named : kNamedKeys) {
        if (EqualsIgnoreCase(named.name, name)) return named.key;
    }
    // A lone letter in either case maps to its lower-case ASCII code. A lone digit gets no value,
    // because digit keys are spelled "Alpha5".
    if (name.size() == 1) {
        const char c = Lower(name[0]);
        if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(c);
    }
    // Gives the number after `prefix`, or no value when the prefix differs, nothing follows it, or
    // the rest isn't a small number.
    auto withPrefix = [&](std::string_view prefix) -> std::optional<int> {
        if (name.size() <= prefix.size() || !EqualsIgnoreCase(name.substr(0, prefix.size()), prefix))
            return std::nullopt;
        return ParseSmallInt(name.substr(prefix.size()));
    };
    if (auto n = withPrefix("Alpha"); n && *n <= 9) return static_cast<KeyCode>(48 + *n);
    if (auto n = withPrefix("Keypad"); n && *n <= 9) return static_cast<KeyCode>(256 + *n);
    if (auto n = withPrefix("Mouse"); n && *n <= 4) return static_cast<KeyCode>(323 + *n);
    if (auto n = withPrefix("F"); n && *n >= 1 && *n <= 15) return static_cast<KeyCode>(282 + *n - 1);
    if (auto n = withPrefix("JoystickButton"); n && *n < kJoystickKeyButtons) return JoystickButtonKey(0, *n);
    if (name.size() > 8 && EqualsIgnoreCase(name.substr(0, 8), "Joystick")) {
        const auto rest = name.substr(8);
        const auto buttonAt = rest.find_first_of("Bb");
        // Needs at least one character before "Button", so the slot number can't be missing.
        if (buttonAt != std::string_view::npos && buttonAt > 0 &&
            EqualsIgnoreCase(rest.substr(buttonAt, std::min<std::size_t>(6, rest.size() - buttonAt)),
                             "Button")) {
            auto joystick = ParseSmallInt(rest.substr(0, buttonAt));
            // The match above proves that six characters exist here, so this substr stays in
            // range; with nothing after "Button" it is empty and ParseSmallInt refuses it.
            auto button = ParseSmallInt(rest.substr(buttonAt + 6));
            // Slot 0 is refused, since any controller is written "JoystickButton3", without a slot
            // number.
            if (joystick && button && *joystick >= 1 && *joystick <= kJoystickKeySlots &&
                *button < kJoystickKeyButtons) {
                return JoystickButtonKey(*joystick, *button);
            }
        }
    }
    return std::nullopt;
}

}  // namespace tr
