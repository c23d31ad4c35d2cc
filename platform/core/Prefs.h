#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tr {

class PrefsStore;

/// The engine-wide stored preferences every component uses (ints, floats and strings by key).
///
/// The app opens the store in the data folder at start-up (Prefs::Open(DataPaths::DataDir()))
/// and closes it on quit. Until then, and after Close, an empty in-memory store stands in, so
/// tests and tools work without a file; what it holds is never written anywhere. Each call
/// forwards to the current PrefsStore; see there for limits, refusals and durability.
/// Safe to call from any thread.
class Prefs {
public:
    /// Replaces the current store with the one in `folder` (closing the previous one, which
    /// saves it). Returns true when the new store is backed by a writable file. Values held by
    /// the in-memory stand-in are dropped (with a warning when there were any): stored progress
    /// is never overwritten by values made up before the store was open.
    static bool Open(const std::filesystem::path& folder);
    /// Saves and closes the current store; an empty in-memory store takes its place.
    static void Close();
    /// True when the current store writes to a file.
    static bool IsPersistent();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);

    /// False (with an error logged) when the store refused or could not keep the write.
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    /// Flushes every earlier write to disk; true once it is durable.
    static bool Save();
};

}  // namespace tr
