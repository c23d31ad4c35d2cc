#pragma once

#include <string_view>
#include <vector>

#include "input/InputTypes.h"

namespace tr {

// The controller families and the button map: which family a reported joystick name belongs to,
// which column of a row is read, and the rows every build starts with.

/// The family of a controller from its lower-cased name (first match wins; Default otherwise).
ButtonMapType ControllerFamily(std::string_view lowerName);
/// True for the names of PlayStation 3 pads and the drivers that present one.
bool IsDS3Name(std::string_view lowerName);
/// The controller record for a platform joystick name (lower-cased here).
ControllerData MakeControllerData(std::string_view platformName);

/// The column read for every row: Keyboard without a controller, else by the main controller's
/// family (Sony pads that are DS3s read Sony_DS3; Keyboard and Default read Default).
ButtonMapColumn ChooseColumn(bool controllerAvailable, const ControllerData& mainController);

/// The default rows. SDL's game-controller database maps every pad it knows onto the standard
/// twin-stick layout, so each pad column reads the same controller buttons and axes; the keyboard
/// column carries the desktop bindings (see DefaultKeyboardBindings).
std::vector<ButtonMapping> DefaultButtonMap();

/// Virtual axis names the default map's keyboard and pad columns read, added to the platform's
/// axes by the input manager when it wakes.
inline constexpr const char* kLeanKeysAxis = "Lean_Extra";
inline constexpr const char* kStickDownAxis = "Gamepad_LeftY_Down";

}  // namespace tr
