#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tr {

/// The game's stored preferences: int, float and string values by key, kept in memory for reads
/// and written through to one SQLite file ("prefs.sqlite", write-ahead log) in a given folder.
///
/// Writes: every Set/Delete is written to the file at once (it survives the process being
/// killed); Save() is the durability barrier: once it returns true every earlier write is on
/// the disk and survives a power cut as well. A value not yet Saved may be lost to a power cut.
///
/// Failure: a file that is not a database, fails its integrity check or has a foreign layout is
/// moved aside to "prefs.sqlite.corrupt-<UTC time>" (with its -wal and -shm files), logged in
/// one line naming both paths, and a fresh store starts. When no file can be used at all (folder
/// not writable, disk error) the store still keeps values in memory for the run, but every
/// Set/Delete/Save returns false and logs why, so callers know nothing is being kept.
///
/// All calls are serialised by an internal lock; the game uses it from the main thread.
class PrefsStore {
public:
    /// File name of the database inside the store's folder.
    static constexpr const char* kFileName = "prefs.sqlite";
    /// Longest key accepted, bytes. Keys must also be non-empty and hold no NUL byte.
    static constexpr std::size_t kMaxKeyLength = 1024;
    /// Longest string value accepted, bytes.
    static constexpr std::size_t kMaxStringLength = 4u * 1024u * 1024u;

    /// Opens (or creates) the store in `folder`, creating the folder when missing. Never null:
    /// see the class comment for what happens when the file is damaged or cannot be written.
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& folder);
    /// A store that lives in memory only (tools, tests); its writes and Save() succeed.
    static std::unique_ptr<PrefsStore> OpenInMemory();

    /// Saves (see Save) and closes the file.
    ~PrefsStore();  // NOLINT(bugprone-exception-escape): Save logs its failures (see the definition)
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// True when writes reach a file on disk.
    bool IsPersistent() const;
    /// The database file; empty for an in-memory store.
    const std::filesystem::path& FilePath() const;

    /// The value under `key`, or `defaultValue` when the key is absent or holds another type.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;
    /// Number of keys held.
    std::size_t KeyCount() const;

    /// Stores a value, replacing any value (of any type) under `key`.
    /// Returns false and logs an error when the write is refused: a bad key (empty, too long,
    /// holding NUL), a string longer than kMaxStringLength or a NaN float leave the store
    /// unchanged; a failing file keeps the new value in memory for this run only.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    /// Removes `key`; true when it is gone from the file (or was never there).
    bool DeleteKey(std::string_view key);
    /// Removes every key; true when the file is empty as well.
    bool DeleteAll();

    /// Makes every earlier write durable (flushed to disk). True on success, and always for an
    /// in-memory store; false with an error logged when the file cannot be written.
    bool Save();

private:
    struct Impl;
    explicit PrefsStore(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

}  // namespace tr
