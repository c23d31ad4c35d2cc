/*
 * Sorts controllers into families by name and supplies the table that ties virtual buttons to real
 * inputs. A joystick name becomes a ControllerData record, ChooseColumn turns that record into a
 * column, and ButtonMapping::Column fetches the matching cell of a row. The rows built here are a
 * starting point: ControlBindings::ApplyTo later overwrites some of their cells with the player's
 * own choices.
 */
#include "input/ButtonMap.h"

#include <array>
#include <initializer_list>

#include "input/InputManager.h"
#include "platform/core/Text.h"
#include "platform/input/Gamepad.h"

namespace tr {
namespace {

// Plain, case-sensitive substring search, which is why callers must pass a name already in lower
// case.
bool ContainsAny(std::string_view text, std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts)
        if (text.find(part) != std::string_view::npos) return true;
    return false;
}

// Pad keys are made for joystick 0, and ControlBindings does the same when it rebinds a button.
KeyCode PadKey(GamepadButton button) { return JoystickButtonKey(0, static_cast<int>(button)); }

ButtonColumn Keys(std::vector<KeyCode> keys) { return ButtonColumn{InputType::Key, std::move(keys), {}}; }
ButtonColumn Axes(std::vector<std::string> axes) {
    return ButtonColumn{InputType::Axis, {}, std::move(axes)};
}

/// A row whose five pad columns read the same thing (SDL gives every pad the standard layout).
ButtonMapping Row(std::string name, ButtonColumn keyboard, const ButtonColumn& pad) {
    ButtonMapping row;
    row.RefName = std::move(name);
    row.Keyboard = std::move(keyboard);
    row.Xbox = row.Sony = row.Sony_DS3 = row.Amazon = row.Default = pad;
    return row;
}

ButtonMapping ButtonRow(std::string name, std::vector<KeyCode> keyboard, GamepadButton button) {
    return Row(std::move(name), Keys(std::move(keyboard)), Keys({PadKey(button)}));
}

}  // namespace

ButtonColumn& ButtonMapping::Column(ButtonMapColumn column) {
    // Forwards to the const overload so the switch exists once. Casting const away is allowed
    // because this object was not const to begin with.
    return const_cast<ButtonColumn&>(static_cast<const ButtonMapping&>(*this).Column(column));
}

const ButtonColumn& ButtonMapping::Column(ButtonMapColumn column) const {
    switch (column) {
        case ButtonMapColumn::Keyboard:
            return Keyboard;
        case ButtonMapColumn::Xbox:
            return Xbox;
        case ButtonMapColumn::Sony:
            return Sony;
        case ButtonMapColumn::Sony_DS3:
            return Sony_DS3;
        case ButtonMapColumn::Amazon:
            return Amazon;
        // Default leaves the switch and shares the final return with a value outside the enum, so
        // a reference always comes back.
        case ButtonMapColumn::Default:
            break;
    }
    return Default;
}

ButtonMapType ControllerFamily(std::string_view lowerName) {
    // Order decides when a name fits two families: one holding both "xbox" and "keyboard" is Xbox.
    if (ContainsAny(lowerName, {"xbox", "x-box", "onlive", "nvidia", "madcatz gamepad"}))
        return ButtonMapType::Xbox;
    if (ContainsAny(lowerName, {"playstation", "motioninjoy"})) return ButtonMapType::Sony;
    if (ContainsAny(lowerName, {"amazon"})) return ButtonMapType::Amazon;
    if (ContainsAny(lowerName, {"keyboard"})) return ButtonMapType::Keyboard;
    return ButtonMapType::Default;
}

bool IsDS3Name(std::string_view lowerName) {
    return ContainsAny(lowerName, {"playstation3", "motioninjoy", "playstation(r)3"});
}

ControllerData MakeControllerData(std::string_view platformName) {
    std::string lower = Lower(platformName);
    // The name is copied into the record, not moved: the fields are filled left to right, and
    // IsDS3Name still needs the text afterwards.
    return ControllerData{ControllerFamily(lower), lower, IsDS3Name(lower)};
}

ButtonMapColumn ChooseColumn(bool controllerAvailable, const ControllerData& mainController) {
    if (!controllerAvailable) return ButtonMapColumn::Keyboard;
    switch (mainController.Type) {
        case ButtonMapType::Xbox:
            return ButtonMapColumn::Xbox;
        case ButtonMapType::Sony:
            return mainController.IsDS3 ? ButtonMapColumn::Sony_DS3 : ButtonMapColumn::Sony;
        case ButtonMapType::Amazon:
            return ButtonMapColumn::Amazon;
        // A controller whose name says "keyboard" still reads a pad column; the Keyboard column is
        // for having no controller at all.
        case ButtonMapType::Keyboard:
        case ButtonMapType::Default:
            break;
    }
    return ButtonMapColumn::Default;
}

std::vector<ButtonMapping> DefaultButtonMap() {
    using IM = InputManager;
    std::vector<ButtonMapping> rows;
    rows.push_back(Row(IM::kRightTrigger, Keys({}), Axes({"Gamepad_RightTrigger"})));
    rows.push_back(Row(IM::kLeftTrigger, Keys({}), Axes({"Gamepad_LeftTrigger"})));
    // No keys for this row or the next: the accelerate and brake keys work through a key axis that
    // ControlBindings::ApplyTo fills.
    rows.push_back(ButtonRow(IM::kBtnBottom, {}, GamepadButton::South));
    rows.push_back(ButtonRow(IM::kBtnLeft, {}, GamepadButton::West));
    rows.push_back(ButtonRow(IM::kBtnTop, {KeyCode::V}, GamepadButton::North));
    rows.push_back(ButtonRow(IM::kBtnRight, {KeyCode::Q}, GamepadButton::East));
    // Space is also on the left bumper row below, so by default one press feeds both rows.
    rows.push_back(ButtonRow(IM::kBtnStart, {KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Space},
                             GamepadButton::Start));
    rows.push_back(ButtonRow(IM::kBtnSelect, {}, GamepadButton::Back));
    rows.push_back(ButtonRow(IM::kDpadUp, {KeyCode::UpArrow}, GamepadButton::DpadUp));
    rows.push_back(ButtonRow(IM::kDpadDown, {KeyCode::DownArrow}, GamepadButton::DpadDown));
    rows.push_back(ButtonRow(IM::kDpadLeft, {KeyCode::LeftArrow}, GamepadButton::DpadLeft));
    rows.push_back(ButtonRow(IM::kDpadRight, {KeyCode::RightArrow}, GamepadButton::DpadRight));
    rows.push_back(Row(IM::kLeftAnalogHorizontal, Keys({}), Axes({"Gamepad_LeftX"})));
    // Both cells name axes, not keys. ControlBindings::ApplyTo puts the wheelie and lean keys on
    // the keyboard one.
    rows.push_back(Row(IM::kLeftAnalogVertical, Axes({kLeanKeysAxis}), Axes({kStickDownAxis})));
    rows.push_back(ButtonRow(IM::kLeftBumper, {KeyCode::Space}, GamepadButton::LeftShoulder));
    rows.push_back(
        ButtonRow(IM::kRightBumper, {KeyCode::LeftShift, KeyCode::RightShift}, GamepadButton::RightShoulder));
    // The empty pad cell means no controller button triggers this row or the next.
    rows.push_back(Row(IM::kMenuNext, Keys({KeyCode::Tab}), Keys({})));
    rows.push_back(Row(IM::kVehicleKey, Keys({KeyCode::C}), Keys({})));
    return rows;
}

}  // namespace tr
