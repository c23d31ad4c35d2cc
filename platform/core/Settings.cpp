/*
 * Keeps one process-wide table of settings as text, guarded by a single mutex, and turns that text
 * into a number or a flag on each typed read. A load parses the file into a local map first and
 * then replaces the whole value table under the lock, so a value set in code before a load is lost
 * and must be set again after it. Declared defaults and secret marks live in their own tables and
 * outlast a load. Helpers that take the state as a parameter expect the lock to be held already
 * and do not take it themselves.
 */
#include "platform/core/Settings.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "platform/core/Assert.h"
#include "platform/core/DataPaths.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/core/WholeFile.h"

namespace tr {
namespace {

// The default stays text so that it goes through the same parser as a value from the file. The
// secret flag is kept apart, in SettingsState::secrets, because a key can be marked without being
// declared.
struct Declared {
    std::string defaultValue;
};

// std::less<> lets find() take a string_view without building a std::string for each lookup. The
// maps are ordered, which is where the sorted output of Describe() comes from.
struct SettingsState {
    std::mutex mutex;
    std::map<std::string, Declared, std::less<>> declared;
    std::map<std::string, std::string, std::less<>> values;
    std::set<std::string, std::less<>> secrets;
};

// A function-local static is built on first use, so a setting may be declared from another file's
// static initialiser, and C++ makes that first construction thread-safe.
SettingsState& State() {
    static SettingsState state;
    return state;
}

bool IsKeyChar(char c) {
    // The cast matters: isalnum is undefined for a negative char, which a byte of 0x80 or more is
    // where char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.' || c == '-';
}

bool IsValidKey(std::string_view key) {
    if (key.empty() || key.size() > Settings::kMaxKeyLength) return false;
    for (char c : key) {
        if (!IsKeyChar(c)) return false;
    }
    return true;
}

// note: the line feed is not among them: the file is cut into lines before any trimming, and a
// value set in code is read as it was set.
constexpr std::string_view kBlanks = " \t\r\f\v";

// The whole text must be one decimal number: "12" gives 12, while "12px", "1.5", an empty text and
// 2147483648 (one past the largest 32-bit int) give nullopt.
std::optional<int> ParseInt(std::string_view text) {
    text = Trim(text, kBlanks);
    // from_chars accepts a minus sign but no plus sign, so the plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Works like ParseInt and also takes exponents, so "1e3" gives 1000. from_chars ignores the
// locale, so the decimal separator is a point on every machine.
std::optional<float> ParseFloat(std::string_view text) {
    text = Trim(text, kBlanks);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0.0f;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reads "inf" and "nan" without an error; the isfinite test is what turns them
    // away.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Anything outside the eight words, such as "2" or an empty text, gives nullopt rather than false,
// so the caller can fall back to a default.
std::optional<bool> ParseBool(std::string_view text) {
    std::string word = Lower(Trim(text, kBlanks));
    if (word == "true" || word == "yes" || word == "on" || word == "1") return true;
    if (word == "false" || word == "no" || word == "off" || word == "0") return false;
    return std::nullopt;
}

// Call with the lock held.
std::string Loggable(const SettingsState& state, std::string_view key, std::string_view value) {
    if (state.secrets.find(key) != state.secrets.end()) return Settings::kMasked;
    return "\"" + std::string(value) + "\"";
}

// Parses the settings file text into `outValues`; malformed lines are warned about and skipped.
void ParseFile(std::string_view text, const std::string& fileName,
               std::map<std::string, std::string, std::less<>>& outValues) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // byte-order mark of some editors
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        std::size_t end = text.find('\n');
        // Trimming also removes the '\r' that a file with Windows line ends leaves before each
        // line feed.
        std::string_view line = Trim(text.substr(0, end), kBlanks);
        // The last line may have no line feed. Then end is npos, and npos + 1 wraps to 0, so
        // without this test substr would return the same text and the loop would not end.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        // note: warnings name the line, never its text: a mistyped line may hold a password.
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            Log::Warningf("Settings: {} line {}: expected \"key = value\"; line skipped", fileName,
                          lineNumber);
            continue;
        }
        std::string_view key = Trim(line.substr(0, equals), kBlanks);
        // "key =" is accepted and stores an empty value. That counts as set: GetString returns ""
        // instead of the declared default, while the typed getters warn and fall back.
        std::string_view value = Trim(line.substr(equals + 1), kBlanks);
        // This also catches a line such as "= 5", whose key is empty.
        if (!IsValidKey(key)) {
            Log::Warningf(
                "Settings: {} line {}: the key must be 1 to {} letters, digits, '_', '.' or '-'; line "
                "skipped",
                fileName, lineNumber, Settings::kMaxKeyLength);
            continue;
        }
        if (value.size() > Settings::kMaxValueLength) {
            Log::Warningf("Settings: {} line {}: the value of \"{}\" is longer than {} bytes; line skipped",
                          fileName, lineNumber, key, Settings::kMaxValueLength);
            continue;
        }
        // The last line wins: "a = 1" followed by "a = 2" leaves "2". `added` is false when the
        // key was already in the map.
        auto [slot, added] = outValues.insert_or_assign(std::string(key), std::string(value));
        if (!added) {
            Log::Warningf("Settings: {} line {}: \"{}\" is set again; this later value is used", fileName,
                          lineNumber, key);
        }
    }
}

// The text of a setting: its value, else its declared default. Call with the lock held.
std::optional<std::string> RawValue(const SettingsState& state, std::string_view key) {
    if (auto value = state.values.find(key); value != state.values.end()) return value->second;
    if (auto declared = state.declared.find(key); declared != state.declared.end()) {
        return declared->second.defaultValue;
    }
    return std::nullopt;
}

// Looks a setting up and parses it; a value that does not parse falls back to the declared
// default, then to the caller's default.
template <typename T, typename Parse>
T Typed(std::string_view key, T defaultValue, Parse parse, const char* kind) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    if (auto value = state.values.find(key); value != state.values.end()) {
        if (std::optional<T> parsed = parse(value->second)) return *parsed;
        Log::Warningf("Settings: \"{}\" = {} is not {}; using the default", key,
                      Loggable(state, key, value->second), kind);
    }
    if (auto declared = state.declared.find(key); declared != state.declared.end()) {
        if (std::optional<T> parsed = parse(declared->second.defaultValue)) return *parsed;
        // An empty default is allowed and means that the caller's default decides. Only a
        // non-empty default that does not parse is a mistake in the declaration.
        TR_ASSERT(declared->second.defaultValue.empty(), "a declared setting default does not parse");
    }
    return defaultValue;
}

}  // namespace

void Settings::Declare(const SettingDef& def) {
    TR_ASSERT(def.key != nullptr && IsValidKey(def.key), "setting keys are plain names");
    // Building a std::string from a null pointer is undefined, so the tables must not be reached
    // with one.
    if (def.key == nullptr) return;
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    // Only the default is replaced. A value already loaded or set stays, so a setting may be
    // declared after Load.
    state.declared[def.key] = Declared{def.defaultValue};
    // Marks are only added here; declaring the key again with secret = false does not remove one.
    if (def.secret) state.secrets.emplace(def.key);
}

// The key need not be declared or have a value yet, so marking it before the first read keeps it
// out of that read's warning too.
void Settings::MarkSecret(std::string_view key) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    state.secrets.emplace(key);
}

bool Settings::IsSecret(std::string_view key) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    return state.secrets.find(key) != state.secrets.end();
}

// The file is read and parsed without the lock, so other threads keep getting the old values
// meanwhile and never see a half-filled table.
bool Settings::Load(const std::filesystem::path& path) {
    std::map<std::string, std::string, std::less<>> loaded;
    bool ok = true;
    std::string text;
    std::string error;
    switch (WholeFile::Read(path, kMaxFileSize, text, error)) {
        case WholeFile::ReadStatus::Ok:
            ParseFile(text, path.filename().string(), loaded);
            Log::Infof("Settings: read {} values from \"{}\"", loaded.size(), path.string());
            break;
        // A missing file is normal, so `ok` stays true.
        case WholeFile::ReadStatus::Missing:
            Log::Infof("Settings: no {} at \"{}\"; using the built-in defaults", kFileName, path.string());
            break;
        case WholeFile::ReadStatus::TooLarge:
            Log::Errorf("Settings: \"{}\" is {}; using the built-in defaults", path.string(), error);
            ok = false;
            break;
        case WholeFile::ReadStatus::Failed:
            Log::Errorf("Settings: cannot read \"{}\": {}; using the built-in defaults", path.string(),
                        error);
            ok = false;
            break;
    }
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    // Reached in every case. After a missing, oversized or unreadable file `loaded` is empty, and
    // this clears the earlier values so that the defaults apply.
    state.values = std::move(loaded);
    return ok;
}

bool Settings::LoadFromDataDir() {
    std::optional<std::filesystem::path> path = DataPaths::ResolveFile(kFileName);
    if (!path) {
        Log::Errorf("Settings: no data folder for {}; using the built-in defaults", kFileName);
        return false;
    }
    return Load(*path);
}

// Clears the tables one by one because a state holding a mutex cannot be assigned over.
void Settings::Reset() {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    state.declared.clear();
    state.values.clear();
    state.secrets.clear();
}

// A declared default does not count, but an empty value does.
bool Settings::HasValue(std::string_view key) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    return state.values.find(key) != state.values.end();
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    return RawValue(state, key).value_or(std::string(defaultValue));
}

int Settings::GetInt(std::string_view key, int defaultValue) {
    return Typed<int>(key, defaultValue, ParseInt, "a whole number");
}

float Settings::GetFloat(std::string_view key, float defaultValue) {
    return Typed<float>(key, defaultValue, ParseFloat, "a finite number");
}

bool Settings::GetBool(std::string_view key, bool defaultValue) {
    return Typed<bool>(key, defaultValue, ParseBool, "true or false");
}

// The value is stored untrimmed and without the file's length limit. The typed setters all end
// here, so they share its key check and lock.
void Settings::SetString(std::string_view key, std::string_view value) {
    TR_ASSERT(IsValidKey(key), "setting keys are plain names");
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    state.values.insert_or_assign(std::string(key), std::string(value));
}

void Settings::SetInt(std::string_view key, int value) { SetString(key, std::to_string(value)); }

// fmt writes the shortest text that reads back as the same float, so 0.1f is stored as "0.1".
void Settings::SetFloat(std::string_view key, float value) { SetString(key, fmt::format("{}", value)); }

void Settings::SetBool(std::string_view key, bool value) { SetString(key, value ? "true" : "false"); }

std::string Settings::LoggableValue(std::string_view key) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    // Tested before the lookup, so a secret key gives the mask even when it has no value.
    if (state.secrets.find(key) != state.secrets.end()) return kMasked;
    return RawValue(state, key).value_or(std::string());
}

std::vector<std::string> Settings::Describe() {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    std::vector<std::string> lines;
    for (const auto& [key, declared] : state.declared) {
        auto value = state.values.find(key);
        bool fromFile = value != state.values.end();
        // The secret test comes first so that it hides a secret's default as well as its value.
        std::string shown = state.secrets.count(key) != 0 ? kMasked
                            : fromFile                    ? value->second
                                                          : declared.defaultValue;
        // A value set in code also counts as `fromFile`, so "(default)" appears only when the
        // value table lacks the key, as in "volume = 0.8 (default)".
        lines.push_back(fmt::format("{} = {}{}", key, shown, fromFile ? "" : " (default)"));
    }
    for (const auto& [key, value] : state.values) {
        if (state.declared.find(key) == state.declared.end()) {
            lines.push_back(key + " (not a known setting; value not shown)");
        }
    }
    return lines;
}

}  // namespace tr
