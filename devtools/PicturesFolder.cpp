/*
 * Picks the first usable folder from an ordered list of candidate paths. Sources hand over plain
 * text, empty when they have nothing to offer, and one shared check accepts only an absolute path
 * to an existing directory. A stale value therefore just moves the search on. Nothing is cached,
 * so a call reads the environment and the file afresh.
 */
#include "devtools/PicturesFolder.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "platform/core/DataPaths.h"

namespace tr {
namespace {

namespace fs = std::filesystem;

/// Longest user-dirs.dirs read, bytes; the file holds a dozen short lines.
constexpr std::uintmax_t kMaxUserDirsBytes = 64 * 1024;

std::optional<fs::path> ExistingFolder(const std::string& path) {
    if (path.empty() || path.front() != '/') return std::nullopt;
    // The error_code overload makes an unreadable path count as "no folder" instead of throwing.
    std::error_code error;
    if (!fs::is_directory(path, error)) return std::nullopt;
    return fs::path(path);
}

std::string Environment(const char* name) {
    // getenv gives null for an unset variable, which must not reach std::string's constructor.
    const char* value = std::getenv(name);
    return value ? value : "";
}

/// XDG_PICTURES_DIR="$HOME/Pictures" from xdg-user-dirs' file; "" when it names none.
std::string FromUserDirs(const std::string& home) {
    std::string config = Environment("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/') config = home.empty() ? "" : home + "/.config";
    if (config.empty()) return {};
    const fs::path file = fs::path(config) / "user-dirs.dirs";
    std::error_code error;
    // On failure file_size returns the largest uintmax_t, so a missing file is turned away here
    // too.
    if (fs::file_size(file, error) > kMaxUserDirsBytes || error) return {};
    std::ifstream in(file);
    const std::string key = "XDG_PICTURES_DIR=";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // With home "/home/me", "$HOME/Pictures" loses its first 5 characters and becomes
        // "/home/me/Pictures".
        if (value.rfind("$HOME", 0) == 0) {
            if (home.empty()) return {};
            std::string expanded = home;
            expanded += value.substr(5);
            return expanded;
        }
        return value;
    }
    return {};
}

}  // namespace

fs::path PicturesFolder() {
    const std::string home = Environment("HOME");
    for (const std::string& candidate : {Environment("XDG_PICTURES_DIR"), FromUserDirs(home),
                                         home.empty() ? std::string() : home + "/Pictures"}) {
        if (std::optional<fs::path> folder = ExistingFolder(candidate)) return *folder;
    }
    return DataPaths::DataDir();
}

}  // namespace tr
