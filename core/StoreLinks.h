#pragma once

#include <string>

namespace tr {

/// The app store pages the game opens: its own listing (to rate it) and the maker's page of
/// other games. The store's address and the maker's page come from the settings file.
class StoreLinks {
public:
    /// Setting with the store's scheme and host, e.g. "https://store.example".
    static constexpr const char* kStoreHostSetting = "store.host";
    static constexpr const char* kDefaultStoreHost = "https://store.torusrider.invalid";
    /// Setting with the full address of the maker's page of other games.
    static constexpr const char* kMoreGamesSetting = "store.more_games_url";
    /// Path of an app's details page; the app's package goes in the query key "id".
    static constexpr const char* kDetailsPath = "/store/apps/details";

    /// Registers both settings with their defaults.
    static void DeclareSettings();
    /// The store host without a trailing "/".
    static std::string StoreHost();
    /// The maker's page of other games (the settings value, or the store's developer page).
    static std::string MoreGamesUrl();
    /// The details page of `packageName`; "" when the name is not a package name (letters,
    /// digits, '_' and '.', 1..255 characters).
    static std::string DetailsUrl(const std::string& packageName);
    /// The details page of this game's own package.
    static std::string RateUrl();
    /// True when `name` may go into a store link unescaped.
    static bool IsPackageName(const std::string& name);
};

}  // namespace tr
