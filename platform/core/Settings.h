#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tr {

/// A setting the code knows about: its key, the value used when the settings file does not
/// give one, and whether the value must stay out of logs (passwords, keys, unlock codes).
struct SettingDef {
    const char* key;
    std::string defaultValue;
    bool secret = false;
};

/// Built-in values that can be changed without a rebuild, read once at start-up from
/// "settings.ini" in the data folder.
///
/// File format, one setting per line: `key = value`. Keys are letters, digits, '_', '.' and
/// '-'; the value is the rest of the line with surrounding blanks removed (it may hold '#',
/// '=' and spaces). Lines starting with '#' are comments; blank lines are ignored. A
/// malformed line is skipped with a warning naming its line number (never its text, which could
/// hold a secret).
///
/// A value is looked up in the file (or Set), then in the declared default, then in the
/// caller's default. Values of secret settings are never logged: Describe() and every warning
/// show "<secret>" instead. Safe to call from any thread.
class Settings {
public:
    static constexpr const char* kFileName = "settings.ini";
    /// Largest settings file read, bytes; a larger file is ignored with an error.
    static constexpr std::size_t kMaxFileSize = 1024u * 1024u;
    /// Longest key and longest value accepted from the file, bytes.
    static constexpr std::size_t kMaxKeyLength = 128;
    static constexpr std::size_t kMaxValueLength = 16u * 1024u;
    /// Printed in place of a secret value.
    static constexpr const char* kMasked = "<secret>";

    /// Registers a setting with its code default; declaring it again replaces the default (a
    /// secret stays secret).
    static void Declare(const SettingDef& def);
    /// Keeps this key's value out of logs from now on.
    static void MarkSecret(std::string_view key);
    static bool IsSecret(std::string_view key);

    /// Replaces every value with those of the file at `path`. A missing file leaves all values at
    /// their defaults and returns true; an unreadable or oversized one logs an error and returns
    /// false (defaults again). Declarations are kept.
    static bool Load(const std::filesystem::path& path);
    /// Load of "settings.ini" in DataPaths::DataDir().
    static bool LoadFromDataDir();
    /// Forgets values, declarations and secret marks (tests).
    static void Reset();

    /// True when the file (or a Set) gave this key a value.
    static bool HasValue(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    /// A value that does not parse logs a warning and falls back to the declared default, then to
    /// `defaultValue`. Integers are decimal 32-bit; floats must be finite; booleans are
    /// true/false, yes/no, on/off or 1/0 in any case.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static bool GetBool(std::string_view key, bool defaultValue = false);

    /// Gives a key a value as if the file had it (tests and the command line).
    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetBool(std::string_view key, bool value);

    /// The value as it may appear in a log line: kMasked for a secret key, "" when unset.
    static std::string LoggableValue(std::string_view key);
    /// One line per declared setting, sorted by key: "key = value", with "(default)" when the file
    /// does not set it and secrets masked. Then the keys of the file that no code declared,
    /// without their values, as a misspelt key may carry a secret.
    static std::vector<std::string> Describe();
};

}  // namespace tr
