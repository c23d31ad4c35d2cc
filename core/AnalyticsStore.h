#pragma once

#include <cstdint>

namespace tr {

/// The player's progress, kept in the stored record "SavedData_Analytics". The members are stored
/// by name in this order. Other components change members in place and then save.
struct AnalyticsStore {
    /// Kept in the record; nothing changes it.
    std::int32_t TotalPlays = 0;
    /// Kept in the record; nothing changes it. Seconds.
    float TotalPlayTime = 0.0f;
    /// Reported with the consent screen's analytics event; nothing increments it.
    std::int32_t TotalLaunches = 0;
    /// Kept in the record; nothing changes these.
    std::int32_t TotalCompleted = 0;
    std::int32_t TotalFailed = 0;
    std::int32_t TotalSkipped = 0;
    std::int32_t TotalRetries = 0;
    /// The last vehicle chosen.
    std::int32_t LastSelectedVehicleID = 0;
    /// Kept in the record; nothing changes it.
    std::int32_t TotalLevelsUnlocked = 1;
    /// The player's in-game money; may be negative.
    std::int32_t PlayerMoney = 0;
    /// Kept in the record; nothing changes it.
    bool HasSeenIntroTutorial = false;
    /// The player has chosen a control method once.
    bool HasSelectedControls = false;
    /// The second map was bought with in-game money.
    bool mapPurchased = false;
    /// The police variant of the chosen vehicle is selected.
    bool selectedPoliceVersion = false;

    friend bool operator==(const AnalyticsStore&, const AnalyticsStore&) = default;
};

}  // namespace tr
