/*
 * Converts the settings and progress records to JSON objects and back, member by member. Writing
 * puts each member under its own name, with floats passed through FloatJson because JSON has no
 * NaN or infinity. Reading is strict about names and types but lets members be absent: each
 * FromJson fills a copy of the caller's record through the Read helpers and assigns it back only
 * when every member was accepted. On failure the reason is left in outReason and the caller's
 * record is unchanged.
 */
#include "tools/save/SaveJson.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace tr {
namespace {

using Json = nlohmann::ordered_json;

bool ReadBool(const Json& value, const std::string& name, bool& outValue, std::string& outReason) {
    if (!value.is_boolean()) {
        outReason = name + " must be true or false";
        return false;
    }
    outValue = value.get<bool>();
    return true;
}

bool ReadInt32(const Json& value, const std::string& name, std::int32_t& outValue, std::string& outReason) {
    bool fits = false;
    // The unsigned case has to come first, because is_number_integer is true for unsigned values
    // too. Read as signed, 18446744073709551615 would turn into -1 and pass the range test.
    // Fractional types match neither branch, so 1.0 is refused as well.
    if (value.is_number_unsigned()) {
        fits = value.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    } else if (value.is_number_integer()) {
        std::int64_t number = value.get<std::int64_t>();
        fits = number >= std::numeric_limits<std::int32_t>::min() &&
               number <= std::numeric_limits<std::int32_t>::max();
    }
    if (!fits) {
        outReason = name + " must be a whole number from -2147483648 to 2147483647";
        return false;
    }
    // Safe to narrow only because the range was checked above: 2147483647 gets here, 2147483648
    // does not.
    outValue = static_cast<std::int32_t>(value.get<std::int64_t>());
    return true;
}

bool ReadFloat(const Json& value, const std::string& name, float& outValue, std::string& outReason) {
    // The three spellings that FloatJson writes for values JSON numbers cannot hold. Other
    // strings, even "1.5", drop through to the error at the end.
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        bool special = true;
        if (text == "NaN") {
            outValue = std::numeric_limits<float>::quiet_NaN();
        } else if (text == "Infinity") {
            outValue = std::numeric_limits<float>::infinity();
        } else if (text == "-Infinity") {
            outValue = -std::numeric_limits<float>::infinity();
        } else {
            special = false;
        }
        if (special) return true;
    } else if (value.is_number()) {
        double number = value.get<double>();
        // Checked as a double before narrowing, since 1e39 is a fine double but beyond the float
        // range. A NaN held as a number fails this comparison too.
        if (std::fabs(number) <= static_cast<double>(std::numeric_limits<float>::max())) {
            outValue = static_cast<float>(number);
            return true;
        }
    }
    outReason = name + " must be a number in the range of a 32-bit float";
    return false;
}

// The counterpart of ReadFloat. Widening a finite float to double is exact, so reading the number
// back gives the same float.
Json FloatJson(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(value);
}

// Needed before items(), which would walk an array as well, with its indexes as names, and so lead
// to a misleading reason.
bool CheckObject(const Json& json, std::string& outReason) {
    if (!json.is_object()) {
        outReason = "a record must be a JSON object";
        return false;
    }
    return true;
}

}  // namespace

Json SaveJson::ToJson(const SettingsStore& record) {
    Json json = Json::object();
    json["SoundEnabled"] = record.SoundEnabled;
    json["MusicEnabled"] = record.MusicEnabled;
    // FromJson reads this text back only if it is "Joystick" or "Tilt", so a new control method
    // needs a branch there too.
    json["ControlMethod"] = ToString(record.ControlMethod);
    json["IsRightHanded"] = record.IsRightHanded;
    return json;
}

// ordered_json keeps insertion order, so the order of these lines is the order in the output. A
// member added here must also be added to the tables in FromJson, or reading refuses the record as
// having an unknown member.
Json SaveJson::ToJson(const AnalyticsStore& record) {
    Json json = Json::object();
    json["TotalPlays"] = record.TotalPlays;
    json["TotalPlayTime"] = FloatJson(record.TotalPlayTime);
    json["TotalLaunches"] = record.TotalLaunches;
    json["TotalCompleted"] = record.TotalCompleted;
    json["TotalFailed"] = record.TotalFailed;
    json["TotalSkipped"] = record.TotalSkipped;
    json["TotalRetries"] = record.TotalRetries;
    json["LastSelectedVehicleID"] = record.LastSelectedVehicleID;
    json["TotalLevelsUnlocked"] = record.TotalLevelsUnlocked;
    json["PlayerMoney"] = record.PlayerMoney;
    json["HasSeenIntroTutorial"] = record.HasSeenIntroTutorial;
    json["HasSelectedControls"] = record.HasSelectedControls;
    json["mapPurchased"] = record.mapPurchased;
    json["selectedPoliceVersion"] = record.selectedPoliceVersion;
    return json;
}

bool SaveJson::FromJson(const Json& json, SettingsStore& outRecord, std::string& outReason) {
    if (!CheckObject(json, outReason)) return false;
    // Starts from the caller's values, so members absent from the JSON keep them, and an empty
    // object succeeds without changing anything.
    SettingsStore record = outRecord;
    for (const auto& [name, value] : json.items()) {
        bool ok = false;
        if (name == "SoundEnabled") {
            ok = ReadBool(value, name, record.SoundEnabled, outReason);
        } else if (name == "MusicEnabled") {
            ok = ReadBool(value, name, record.MusicEnabled, outReason);
        } else if (name == "IsRightHanded") {
            ok = ReadBool(value, name, record.IsRightHanded, outReason);
        } else if (name == "ControlMethod") {
            // Accepts the name or the number, so "Tilt" and 1 both select Tilt; 2 or "tilt" is
            // refused.
            if (value == "Joystick" || value == 0) {
                record.ControlMethod = ControlMethods::Joystick;
                ok = true;
            } else if (value == "Tilt" || value == 1) {
                record.ControlMethod = ControlMethods::Tilt;
                ok = true;
            } else {
                outReason = "ControlMethod must be \"Joystick\" or \"Tilt\"";
            }
        } else {
            outReason = "the settings record has no member " + name;
        }
        // Shared exit for a bad value and an unknown name: ok starts false, and both have set
        // outReason by now. The first bad member ends the reading.
        if (!ok) return false;
    }
    outRecord = record;
    return true;
}

bool SaveJson::FromJson(const Json& json, AnalyticsStore& outRecord, std::string& outReason) {
    if (!CheckObject(json, outReason)) return false;
    AnalyticsStore record = outRecord;
    // Pairs a JSON name with a pointer to the member it fills, so one loop serves all the integers
    // and record.*member.field picks the target.
    struct IntMember {
        const char* name;
        std::int32_t AnalyticsStore::*field;
    };
    static const IntMember kInts[] = {
        {"TotalPlays", &AnalyticsStore::TotalPlays},
        {"TotalLaunches", &AnalyticsStore::TotalLaunches},
        {"TotalCompleted", &AnalyticsStore::TotalCompleted},
        {"TotalFailed", &AnalyticsStore::TotalFailed},
        {"TotalSkipped", &AnalyticsStore::TotalSkipped},
        {"TotalRetries", &AnalyticsStore::TotalRetries},
        {"LastSelectedVehicleID", &AnalyticsStore::LastSelectedVehicleID},
        {"TotalLevelsUnlocked", &AnalyticsStore::TotalLevelsUnlocked},
        {"PlayerMoney", &AnalyticsStore::PlayerMoney},
    };
    struct BoolMember {
        const char* name;
        bool AnalyticsStore::*field;
    };
    static const BoolMember kBools[] = {
        {"HasSeenIntroTutorial", &AnalyticsStore::HasSeenIntroTutorial},
        {"HasSelectedControls", &AnalyticsStore::HasSelectedControls},
        {"mapPurchased", &AnalyticsStore::mapPurchased},
        {"selectedPoliceVersion", &AnalyticsStore::selectedPoliceVersion},
    };
    for (const auto& [name, value] : json.items()) {
        // Kept apart from ok so that a known member with a bad value keeps the reader's own
        // reason, and the "no member" text is used only when no name matched.
        bool known = false;
        bool ok = false;
        if (name == "TotalPlayTime") {
            known = true;
            ok = ReadFloat(value, name, record.TotalPlayTime, outReason);
        }
        // Names are unique across both tables and TotalPlayTime, so at most one reader runs for
        // each member and the loops need no early exit.
        for (const IntMember& member : kInts) {
            if (name == member.name) {
                known = true;
                ok = ReadInt32(value, name, record.*member.field, outReason);
            }
        }
        for (const BoolMember& member : kBools) {
            if (name == member.name) {
                known = true;
                ok = ReadBool(value, name, record.*member.field, outReason);
            }
        }
        if (!known) outReason = "the progress record has no member " + name;
        if (!ok) return false;
    }
    // Reached only when every member was read, so the caller never sees a half-filled record.
    outRecord = record;
    return true;
}

}  // namespace tr
