#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tr {

/// The records the save data keeps. A value's name is also the stored-preference key its record is
/// kept under.
enum class SaveDataTypes : std::int32_t {
    /// Has no record: never stored or loaded.
    SavedData_Levels = 0,
    /// The SettingsStore record.
    SavedData_Settings = 1,
    /// The AnalyticsStore record.
    SavedData_Analytics = 2,
};

/// The value's name ("SavedData_Settings", ...); "" for a value outside the enumeration.
const char* ToString(SaveDataTypes type);
/// The value with this exact name.
std::optional<SaveDataTypes> ParseSaveDataTypes(std::string_view name);

}  // namespace tr
