#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tr {

/// Files read and written whole: a read takes at most a given number of bytes, and a write goes
/// to a temporary file ("<name>.part") that is then renamed over the old one, so a failed write
/// never leaves half a file and the old one stays as it was.
///
/// The DataFile forms take a plain file name and go through DataPaths::ResolveFile, so a name
/// taken from stored or downloaded data can never reach outside the data folder. Safe to call
/// from any thread (two writers of the same file must take turns).
class WholeFile {
public:
    enum class ReadStatus : std::uint8_t {
        Ok,
        /// There is no such file.
        Missing,
        /// The file holds more than the bytes allowed; nothing was kept.
        TooLarge,
        /// The file could not be read (a folder, no permission, an input error).
        Failed,
    };

    /// Reads all of `path` into `outBytes` when it holds at most `maxBytes` bytes. On anything
    /// but Ok `outBytes` is empty and `outError` says why: for TooLarge "<size> bytes, more than
    /// the <maxBytes> allowed" (or "more than <maxBytes> bytes" when the size is not known ahead,
    /// as for a pipe).
    static ReadStatus Read(const std::filesystem::path& path, std::size_t maxBytes, std::string& outBytes,
                           std::string& outError);

    /// Replaces the contents of `path` with `bytes` through a temporary file and a rename.
    /// False, with `outError` set, when the file could not be written; the old file is then
    /// untouched and no temporary file is left behind.
    static bool Write(const std::filesystem::path& path, std::string_view bytes, std::string& outError);

    /// Read and Write of the file `fileName` in the data folder. A name that is not a plain file
    /// name is refused (logged by DataPaths): the read answers Failed, the write false.
    static ReadStatus ReadDataFile(std::string_view fileName, std::size_t maxBytes, std::string& outBytes,
                                   std::string& outError);
    static bool WriteDataFile(std::string_view fileName, std::string_view bytes, std::string& outError);
};

}  // namespace tr
