/*
 * Keeps the name, analytics name and banner rule of each screen in one constant table indexed by
 * the enumeration value. Lookups by value go through Find, which returns null outside the range so
 * that each caller supplies its own fallback. Parsing searches the same table in the other
 * direction.
 */
#include "core/ScreenType.h"

#include <array>

namespace tr {
namespace {

using Action = ScreenBannerRule::Action;

struct ScreenInfo {
    const char* name;
    const char* analyticsName;
    ScreenBannerRule banner;
};

// Rows must stand in the order of the ScreenType values, because both Find and ParseScreenType
// equate row and value. A missing row would leave null names at the end of the array, which
// ParseScreenType would then compare.
constexpr std::array<ScreenInfo, kScreenTypeCount> kScreens = {{
    {"Loading", "Loading", {Action::Show, false}},
    {"Menu", "Main Menu", {Action::Show, false}},
    {"Ingame", "Ingame", {Action::Show, false}},
    {"Pause", "Pause", {Action::Show, false}},
    {"Backscreen", "Backscreen", {Action::Hide, true}},
    {"ControlSelect", "Control Select", {Action::Hide, true}},
    {"OutOfFuel", "Out of Fuel", {Action::Unchanged, false}},
    {"LevelSelect", "Level Selection", {Action::Show, false}},
    {"BikeSelect", "Bike Selection", {Action::Hide, false}},
    {"ControlSelectAdvanced", "Control Select Advanced", {Action::Hide, true}},
    {"AdPersonalisation", "Ad Personalisation", {Action::Unchanged, false}},
    {"MissionInfo", "Unknown Screen", {Action::Hide, false}},
    {"MissionFail", "Unknown Screen", {Action::Hide, false}},
    {"MissionWin", "Unknown Screen", {Action::Hide, false}},
}};

const ScreenInfo* Find(ScreenType screen) {
    // The signed index lets one range check catch negative values before the conversion to size_t.
    const auto index = static_cast<std::int32_t>(screen);
    if (index < 0 || index >= kScreenTypeCount) return nullptr;
    return &kScreens[static_cast<std::size_t>(index)];
}

}  // namespace

const char* ToString(ScreenType screen) {
    const ScreenInfo* info = Find(screen);
    return info ? info->name : "";
}

std::optional<ScreenType> ParseScreenType(std::string_view name) {
    for (std::size_t i = 0; i < kScreens.size(); ++i) {
        // The comparison is exact and case-sensitive: "BikeSelect" gives 8, "bikeselect" gives no
        // value.
        if (name == kScreens[i].name) return static_cast<ScreenType>(i);
    }
    return std::nullopt;
}

const char* ScreenAnalyticsName(ScreenType screen) {
    const ScreenInfo* info = Find(screen);
    return info ? info->analyticsName : "Unknown Screen";
}

ScreenBannerRule BannerRuleOf(ScreenType screen) {
    const ScreenInfo* info = Find(screen);
    return info ? info->banner : ScreenBannerRule{Action::Hide, false};
}

}  // namespace tr
