/*
 * Finds the per-user data folder and turns bare file names into paths inside it. An override
 * stored by SetDataDir wins; without one, DataDir derives the folder from the environment on each
 * call and tries to create it on the first. ResolveFile joins the two halves: DataDir supplies the
 * folder, and ResolveFileIn checks the name before appending it. The override and the creation
 * flag share one mutex. Paths already handed out do not follow a later override, so set it before
 * other code asks for files.
 */
#include "platform/core/DataPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"

namespace tr {
namespace {

// An empty overrideDir means no override. defaultCreated records that creation was attempted, not
// that it succeeded.
struct DataPathsState {
    std::mutex mutex;
    std::filesystem::path overrideDir;
    bool defaultCreated = false;
};

DataPathsState& State() {
    static DataPathsState state;
    return state;
}

std::filesystem::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    // why: HOME can be unset for services and some launchers; the password database still knows.
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when there is no fixed limit, hence the fallback size. The strings in entry
    // live in this buffer, so it must outlast the use of pw_dir.
    std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384u);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry yields 0 with found left null, so both are tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

// Keeps log lines readable when a refused name came from stored or downloaded data.
std::string Printable(std::string_view text) {
    constexpr std::size_t kMaxShown = 80;
    std::string out;
    for (char c : text.substr(0, kMaxShown)) {
        // Without the unsigned cast, UTF-8 bytes from 0x80 up could compare as negative and turn
        // into '?'.
        auto byte = static_cast<unsigned char>(c);
        out += (byte < 0x20 || byte == 0x7f) ? '?' : c;
    }
    if (text.size() > kMaxShown) out += "...";
    return out;
}

}  // namespace

std::filesystem::path DataPaths::DefaultDataDir() {
    // note: the XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / kFolderName;
    std::filesystem::path home = HomeFolder();
    if (home.empty()) return {};
    return home / ".local" / "share" / kFolderName;
}

bool DataPaths::SetDataDir(const std::filesystem::path& path) {
    if (path.empty()) {
        Log::Error("DataPaths: the data folder path is empty");
        return false;
    }
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        Log::Errorf("DataPaths: cannot make \"{}\" absolute: {}", path.string(), error.message());
        return false;
    }
    // Works on the text alone: "/a/b/../c" becomes "/a/c" without looking at symbolic links.
    absolute = absolute.lexically_normal();
    std::filesystem::create_directories(absolute, error);
    if (error || !std::filesystem::is_directory(absolute, error)) {
        Log::Errorf("DataPaths: cannot use \"{}\" as the data folder: {}", absolute.string(),
                    error ? error.message() : std::string("not a folder"));
        return false;
    }
    // Reached only once the folder exists, so the failures above leave the previous override in
    // force.
    std::lock_guard lock(State().mutex);
    State().overrideDir = absolute;
    return true;
}

std::filesystem::path DataPaths::DataDir() {
    DataPathsState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.overrideDir.empty()) return state.overrideDir;
    std::filesystem::path folder = DefaultDataDir();
    if (!state.defaultCreated) {
        state.defaultCreated = true;  // why: try (and complain) once, not on every file access
        std::error_code error;
        // create_directories also returns false for a folder that already exists, so the error
        // code is tested instead of the result.
        if (folder.empty()) {
            Log::Error("DataPaths: neither XDG_DATA_HOME nor a home folder is known; use --data-dir");
        } else if (std::filesystem::create_directories(folder, error); error) {
            Log::Errorf("DataPaths: cannot create the data folder \"{}\": {}", folder.string(),
                        error.message());
        }
    }
    return folder;
}

bool DataPaths::IsPlainFileName(std::string_view fileName) {
    if (fileName.empty() || fileName.size() > kMaxFileNameLength) return false;
    if (fileName == "." || fileName == "..") return false;
    for (char c : fileName) {
        auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so UTF-8 names are accepted.
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

std::optional<std::filesystem::path> DataPaths::ResolveFileIn(const std::filesystem::path& folder,
                                                              std::string_view fileName) {
    if (!IsPlainFileName(fileName)) {
        Log::Warningf(
            "DataPaths: refused the file name \"{}\" (it must be a plain name inside the data "
            "folder)",
            Printable(fileName));
        return std::nullopt;
    }
    if (folder.empty()) {
        Log::Warningf("DataPaths: no data folder to hold \"{}\"", Printable(fileName));
        return std::nullopt;
    }
    // The name check must come first: appending an absolute path such as "/x" with this operator
    // would replace the folder instead of extending it.
    return folder / std::filesystem::path(std::string(fileName));
}

std::optional<std::filesystem::path> DataPaths::ResolveFile(std::string_view fileName) {
    return ResolveFileIn(DataDir(), fileName);
}

}  // namespace tr
