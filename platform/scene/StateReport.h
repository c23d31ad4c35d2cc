#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tr {

/// The state report: one JSON object describing the running game (`torusrider --report FILE`
/// writes it at exit), for tests, tools and people. It is a registry of named fields: each
/// subsystem adds its own with SetField, and every field is asked for its value when the report
/// is collected. Fields belong to the running engine; a new engine starts with none.
///
/// Keys come out in sorted order, so the same state always gives the same text. Main thread only.
class StateReport {
public:
    using Json = nlohmann::json;
    using Field = std::function<Json()>;

    /// Adds the field `name`, or replaces the one of that name.
    static void SetField(std::string name, Field field);
    static void RemoveField(std::string_view name);
    static bool HasField(std::string_view name);

    /// Every field's value now. A field that throws reports null (and the error is logged).
    static Json Collect();
    /// One field's value now; null for a name with no field or a field that throws.
    static Json CollectField(std::string_view name);
    /// Writes `report` (one object, indented) to `path`. False, logged, when it cannot be written.
    static bool Write(const std::filesystem::path& path, const Json& report);
};

}  // namespace tr
