#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tr {

/// Every user command a menu or HUD button can give. Values without an action (30, 36 to 38) are
/// never authored; a button set to one only logs that it has no action.
enum class ButtonType : std::int32_t {
    GoMainMenu = 0,
    MoreGames = 1,
    NextCameraAngle = 2,
    ResetVehiclePosition = 3,
    PauseGame = 4,
    UnPauseGame = 5,
    PopupMessageYesButton = 6,
    PopupMessageNoButton = 7,
    FlipVehicle = 8,
    BackscreenQuit = 9,
    BackscreenResume = 10,
    BackscreenRate = 11,
    ToggleSirenStinger = 12,
    ToggleSirenWail = 13,
    ToggleSirenYelp = 14,
    ToggleSirenOff = 15,
    SelectJoystickControls = 16,
    SelectTiltControls = 17,
    ChangeControls = 18,
    StartGameMap1 = 19,
    StartGameMap2 = 20,
    GoLevelSelect = 21,
    SelectBike1 = 22,
    SelectBike2 = 23,
    SelectBike3 = 24,
    SelectBike4 = 25,
    ShowBikeSelect = 26,
    DoRefuel = 27,
    ShowAboutDialog = 28,
    ToggleHandedMode = 29,
    AdPersonalisationContinuePersonalised = 31,
    AdPersonalisationTogglePersonalisation = 32,
    AdPersonalisationTogglePreferences = 33,
    CloseReward = 34,
    RestartMission = 35,
    ShowReward = 39,
    OpenRate = 40,
    CloseRate = 41,
    OpenGarage = 42,
    /// As SelectBike2 with vehicle 4 (the fifth vehicle; the numbers 22 to 25 hold the first four).
    SelectBike5 = 43,
};

/// Which pointer event of a button fires its action.
enum class EventType : std::int32_t {
    /// A click: press and release on the button.
    OnClick = 0,
    /// The press.
    OnPress = 1,
    /// Never fires: no event is routed to this value.
    OnRelease = 2,
    OnDoubleClick = 3,
    /// Every frame while the button is held down.
    OnUpdateWhilePressed = 4,
};

/// The value's name ("GoMainMenu", ...); "" for a value without one.
const char* ToString(ButtonType type);
/// The value with this exact name.
std::optional<ButtonType> ParseButtonType(std::string_view name);
const char* ToString(EventType type);

}  // namespace tr
