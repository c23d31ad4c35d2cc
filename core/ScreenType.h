#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tr {

/// The game scene's full-screen pages, by their index in ScreenManager::ScreenObj.
enum class ScreenType : std::int32_t {
    Loading = 0,
    Menu = 1,
    Ingame = 2,
    Pause = 3,
    Backscreen = 4,
    ControlSelect = 5,
    OutOfFuel = 6,
    LevelSelect = 7,
    BikeSelect = 8,
    ControlSelectAdvanced = 9,
    AdPersonalisation = 10,
    MissionInfo = 11,
    MissionFail = 12,
    MissionWin = 13,
};

/// Number of ScreenType values (the length of a fully authored ScreenObj list).
inline constexpr int kScreenTypeCount = 14;

/// What entering a screen does with the banner advert.
struct ScreenBannerRule {
    enum class Action : std::uint8_t {
        /// Load and show a smart banner at the top.
        Show,
        /// Hide it; `isOverlay` pushes one overlay level.
        Hide,
        /// Leave it as it is.
        Unchanged,
    };
    Action action = Action::Hide;
    bool isOverlay = false;
};

/// The value's name ("Loading", "BikeSelect", ...); "" for a value outside the enumeration.
const char* ToString(ScreenType screen);
/// The value with this exact name.
std::optional<ScreenType> ParseScreenType(std::string_view name);
/// The name analytics receives for the screen ("Main Menu", "Bike Selection", ...); "Unknown
/// Screen" for the mission panels and for any value outside the enumeration.
const char* ScreenAnalyticsName(ScreenType screen);
/// The banner rule of the screen; a value outside the enumeration hides it (not as an overlay).
ScreenBannerRule BannerRuleOf(ScreenType screen);

}  // namespace tr
