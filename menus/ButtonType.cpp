/*
 * Converts button commands to and from their names, and pointer event types to names. Both
 * directions for ButtonType search the same table, so a name that is written can be read back to
 * the same value. The event types use a switch and have no parser here.
 */
#include "menus/ButtonType.h"

#include <array>
#include <utility>

namespace tr {
namespace {

// One pair for each of the 40 enum values; a new value needs its pair here and a larger size. Too
// many pairs fail to compile, but too few leave trailing pairs with a null name, which the parser
// would then compare against.
constexpr std::array<std::pair<ButtonType, const char*>, 40> kNames = {{
    {ButtonType::GoMainMenu, "GoMainMenu"},
    {ButtonType::MoreGames, "MoreGames"},
    {ButtonType::NextCameraAngle, "NextCameraAngle"},
    {ButtonType::ResetVehiclePosition, "ResetVehiclePosition"},
    {ButtonType::PauseGame, "PauseGame"},
    {ButtonType::UnPauseGame, "UnPauseGame"},
    {ButtonType::PopupMessageYesButton, "PopupMessageYesButton"},
    {ButtonType::PopupMessageNoButton, "PopupMessageNoButton"},
    {ButtonType::FlipVehicle, "FlipVehicle"},
    {ButtonType::BackscreenQuit, "BackscreenQuit"},
    {ButtonType::BackscreenResume, "BackscreenResume"},
    {ButtonType::BackscreenRate, "BackscreenRate"},
    {ButtonType::ToggleSirenStinger, "ToggleSirenStinger"},
    {ButtonType::ToggleSirenWail, "ToggleSirenWail"},
    {ButtonType::ToggleSirenYelp, "ToggleSirenYelp"},
    {ButtonType::ToggleSirenOff, "ToggleSirenOff"},
    {ButtonType::SelectJoystickControls, "SelectJoystickControls"},
    {ButtonType::SelectTiltControls, "SelectTiltControls"},
    {ButtonType::ChangeControls, "ChangeControls"},
    {ButtonType::StartGameMap1, "StartGameMap1"},
    {ButtonType::StartGameMap2, "StartGameMap2"},
    {ButtonType::GoLevelSelect, "GoLevelSelect"},
    {ButtonType::SelectBike1, "SelectBike1"},
    {ButtonType::SelectBike2, "SelectBike2"},
    {ButtonType::SelectBike3, "SelectBike3"},
    {ButtonType::SelectBike4, "SelectBike4"},
    {ButtonType::ShowBikeSelect, "ShowBikeSelect"},
    {ButtonType::DoRefuel, "DoRefuel"},
    {ButtonType::ShowAboutDialog, "ShowAboutDialog"},
    {ButtonType::ToggleHandedMode, "ToggleHandedMode"},
    {ButtonType::AdPersonalisationContinuePersonalised, "AdPersonalisationContinuePersonalised"},
    {ButtonType::AdPersonalisationTogglePersonalisation, "AdPersonalisationTogglePersonalisation"},
    {ButtonType::AdPersonalisationTogglePreferences, "AdPersonalisationTogglePreferences"},
    {ButtonType::CloseReward, "CloseReward"},
    {ButtonType::RestartMission, "RestartMission"},
    {ButtonType::ShowReward, "ShowReward"},
    {ButtonType::OpenRate, "OpenRate"},
    {ButtonType::CloseRate, "CloseRate"},
    {ButtonType::OpenGarage, "OpenGarage"},
    {ButtonType::SelectBike5, "SelectBike5"},
}};

}  // namespace

// A number without an entry, such as 37, yields an empty string rather than null, so the result
// can be used as text directly.
const char* ToString(ButtonType type) {
    for (const auto& [value, name] : kNames) {
        if (value == type) return name;
    }
    return "";
}

// The match is exact and case-sensitive: "PauseGame" gives the value 4, while "pausegame" or an
// empty name gives nullopt.
std::optional<ButtonType> ParseButtonType(std::string_view name) {
    for (const auto& [value, text] : kNames) {
        if (name == text) return value;
    }
    return std::nullopt;
}

const char* ToString(EventType type) {
    switch (type) {
        case EventType::OnClick:
            return "OnClick";
        case EventType::OnPress:
            return "OnPress";
        case EventType::OnRelease:
            return "OnRelease";
        case EventType::OnDoubleClick:
            return "OnDoubleClick";
        case EventType::OnUpdateWhilePressed:
            return "OnUpdateWhilePressed";
    }
    // Reached only by a number outside the enum, such as one cast from stored data.
    return "";
}

}  // namespace tr
