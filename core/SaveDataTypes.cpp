/*
 * Maps record types to their stored names and back, with ToString as the one table of names that
 * both directions use.
 */
#include "core/SaveDataTypes.h"

namespace tr {

const char* ToString(SaveDataTypes type) {
    switch (type) {
        case SaveDataTypes::SavedData_Levels:
            return "SavedData_Levels";
        case SaveDataTypes::SavedData_Settings:
            return "SavedData_Settings";
        case SaveDataTypes::SavedData_Analytics:
            return "SavedData_Analytics";
    }
    return "";
}

std::optional<SaveDataTypes> ParseSaveDataTypes(std::string_view name) {
    // A new enumerator must be added to this list too, or its name will not parse.
    for (SaveDataTypes type : {SaveDataTypes::SavedData_Levels, SaveDataTypes::SavedData_Settings,
                               SaveDataTypes::SavedData_Analytics}) {
        if (name == ToString(type)) return type;
    }
    return std::nullopt;
}

}  // namespace tr
