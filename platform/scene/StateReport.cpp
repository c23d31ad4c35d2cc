/*
 * Gathers named callbacks into one JSON report and can write it to disk. A callback that fails
 * with a standard exception is logged and leaves a default Json value under its name, so the
 * remaining fields still appear.
 */
#include "platform/scene/StateReport.h"

#include <exception>
#include <fstream>
#include <map>

#include "platform/core/Log.h"
#include "platform/scene/EngineLocal.h"

namespace tr {
namespace {

EngineLocal<std::map<std::string, StateReport::Field, std::less<>>> Fields;

}  // namespace

void StateReport::SetField(std::string name, Field field) {
    // Setting a name again replaces its earlier field.
    Fields.Get()[std::move(name)] = std::move(field);
}

void StateReport::RemoveField(std::string_view name) {
    // The map's std::less<> comparison lets find take a string_view without building a string.
    if (auto found = Fields->find(name); found != Fields->end()) Fields->erase(found);
}

bool StateReport::HasField(std::string_view name) { return Fields->find(name) != Fields->end(); }

StateReport::Json StateReport::Collect() {
    Json report = Json::object();
    // note: a copy, since a field may add or remove fields while it is asked.
    const auto fields = Fields.Get();
    for (const auto& [name, field] : fields) {
        try {
            report[name] = field ? field() : Json();
        } catch (const std::exception& error) {
            Log::Errorf("State report: the field \"{}\" failed: {}", name, error.what());
            report[name] = Json();
        }
    }
    return report;
}

// An unknown name, an empty callback and a failing one give the same default value; HasField tells
// the first case apart.
StateReport::Json StateReport::CollectField(std::string_view name) {
    const auto found = Fields->find(name);
    if (found == Fields->end() || !found->second) return Json();
    // note: a copy, as in Collect.
    const Field field = found->second;
    try {
        return field();
    } catch (const std::exception& error) {
        Log::Errorf("State report: the field \"{}\" failed: {}", name, error.what());
        return Json();
    }
}

bool StateReport::Write(const std::filesystem::path& path, const Json& report) {
    // An existing file is replaced, and binary mode keeps line ends as plain newlines on every
    // platform.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << report.dump(2) << '\n';
    if (!out) {
        Log::Errorf("State report: cannot write {}", path.string());
        return false;
    }
    return true;
}

}  // namespace tr
