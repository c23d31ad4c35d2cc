#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tr {

/// The per-user folder where the game keeps its stored preferences, settings file and caches.
///
/// Default: "$XDG_DATA_HOME/TorusRider" when XDG_DATA_HOME is an absolute path, otherwise
/// "$HOME/.local/share/TorusRider". The app's "--data-dir" option replaces it through SetDataDir.
/// Safe to call from any thread.
class DataPaths {
public:
    /// Name of the game's folder inside the user's data home.
    static constexpr const char* kFolderName = "TorusRider";
    /// Longest plain file name ResolveFile accepts, bytes (the usual file-system limit).
    static constexpr std::size_t kMaxFileNameLength = 255;

    /// The default folder computed from the environment; does not create it. Empty when neither
    /// XDG_DATA_HOME nor a home folder can be found.
    static std::filesystem::path DefaultDataDir();

    /// Uses `path` as the data folder from now on, creating it (and its parents) when missing.
    /// A relative path is made absolute against the current folder. Returns false, logs an error
    /// and keeps the previous folder when the path is empty or the folder cannot be created.
    static bool SetDataDir(const std::filesystem::path& path);

    /// The current data folder (the override, or the default). The default folder is created on
    /// first use; a failure to create it is logged once and the path is still returned.
    static std::filesystem::path DataDir();

    /// Folder for files the game writes for itself (catalogue cache and the like); the same as
    /// DataDir().
    static std::filesystem::path PersistentDataPath() { return DataDir(); }

    /// True when `fileName` is a single plain file name: not empty, not "." or "..", no '/' or
    /// '\\', no NUL or other control characters, at most kMaxFileNameLength bytes.
    static bool IsPlainFileName(std::string_view fileName);

    /// `folder` / `fileName` when IsPlainFileName(fileName); otherwise logs a warning and returns
    /// nothing, so a name taken from stored data can never point outside `folder`.
    static std::optional<std::filesystem::path> ResolveFileIn(const std::filesystem::path& folder,
                                                              std::string_view fileName);

    /// ResolveFileIn(DataDir(), fileName).
    static std::optional<std::filesystem::path> ResolveFile(std::string_view fileName);
};

}  // namespace tr
