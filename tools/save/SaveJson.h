#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "core/AnalyticsStore.h"
#include "core/SettingsStore.h"

namespace tr {

/// The settings and progress records as JSON objects: one field per member, in the stored order,
/// under the member's name. Booleans and integers are JSON booleans and numbers, the control
/// method its name ("Joystick", "Tilt"), the play time a number (or "NaN", "Infinity",
/// "-Infinity", which JSON numbers cannot hold).
class SaveJson {
public:
    static nlohmann::ordered_json ToJson(const SettingsStore& record);
    static nlohmann::ordered_json ToJson(const AnalyticsStore& record);
    /// Sets the members `json` names, leaving the others as they are in `outRecord`. False with a
    /// reason (and `outRecord` unchanged) for a member the record does not have, a value of the
    /// wrong type or out of range.
    static bool FromJson(const nlohmann::ordered_json& json, SettingsStore& outRecord,
                         std::string& outReason);
    static bool FromJson(const nlohmann::ordered_json& json, AnalyticsStore& outRecord,
                         std::string& outReason);
};

}  // namespace tr
