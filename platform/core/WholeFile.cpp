/*
 * Reads and replaces whole files, reporting failures through a status or bool plus a message. Read
 * checks the file's type and size first, then copies it in chunks under the same limit, and hands
 * the bytes over only once the whole read has succeeded. Write fills a neighbouring temporary file
 * and renames it into place. The data-file forms resolve the name first and then use the same two
 * paths.
 */
#include "platform/core/WholeFile.h"

#include <fmt/format.h>

#include <array>
#include <fstream>
#include <system_error>

#include "platform/core/DataPaths.h"

namespace tr {

namespace fs = std::filesystem;

WholeFile::ReadStatus WholeFile::Read(const fs::path& path, std::size_t maxBytes, std::string& outBytes,
                                      std::string& outError) {
    outBytes.clear();
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Tested before ec, which may also be set for a missing path and would turn Missing into
    // Failed.
    if (status.type() == fs::file_type::not_found) {
        outError = std::make_error_code(std::errc::no_such_file_or_directory).message();
        return ReadStatus::Missing;
    }
    if (ec) {
        outError = ec.message();
        return ReadStatus::Failed;
    }
    if (fs::is_directory(status)) {
        outError = path.filename().string() + " is a folder";
        return ReadStatus::Failed;
    }
    // note: only a regular file knows its size ahead; a pipe or device is measured while read.
    const bool sizeKnown = fs::is_regular_file(status);
    const std::uintmax_t size = sizeKnown ? fs::file_size(path, ec) : 0;
    if (ec) {
        outError = ec.message();
        return ReadStatus::Failed;
    }
    if (sizeKnown && size > maxBytes) {
        outError = fmt::format("{} bytes, more than the {} allowed", size, maxBytes);
        return ReadStatus::TooLarge;
    }

    std::ifstream in(path, std::ios::binary);
    if (!in) {
        outError = "cannot open " + path.filename().string();
        return ReadStatus::Failed;
    }
    std::string bytes;
    if (sizeKnown) bytes.reserve(static_cast<std::size_t>(size));
    std::array<char, 64 * 1024> chunk{};
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        // why: a file that grew since it was measured, or a pipe, stops at the limit rather than
        // filling memory.
        if (got > maxBytes - bytes.size()) {
            outError = fmt::format("more than {} bytes", maxBytes);
            return ReadStatus::TooLarge;
        }
        bytes.append(chunk.data(), got);
    }
    // Reaching the end sets the eof and fail bits too, so only bad marks a real input error.
    if (in.bad()) {
        outError = "cannot read " + path.filename().string();
        return ReadStatus::Failed;
    }
    outBytes = std::move(bytes);
    return ReadStatus::Ok;
}

bool WholeFile::Write(const fs::path& path, std::string_view bytes, std::string& outError) {
    fs::path temporary = path;
    // Appended to the full name, so "a.json" becomes "a.json.part" in the same folder, and the
    // rename need not cross file systems.
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            outError = "cannot create " + temporary.filename().string();
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes what is still buffered, so a full disk may show up only here; the check
        // must follow it.
        out.close();
        if (!out) {
            outError = "cannot write " + temporary.filename().string();
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        outError = ec.message();
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

WholeFile::ReadStatus WholeFile::ReadDataFile(std::string_view fileName, std::size_t maxBytes,
                                              std::string& outBytes, std::string& outError) {
    // Cleared here as well, because a refused name returns before Read can do it.
    outBytes.clear();
    const auto path = DataPaths::ResolveFile(fileName);
    if (!path) {
        outError = "refused the file name";
        return ReadStatus::Failed;
    }
    return Read(*path, maxBytes, outBytes, outError);
}

bool WholeFile::WriteDataFile(std::string_view fileName, std::string_view bytes, std::string& outError) {
    const auto path = DataPaths::ResolveFile(fileName);
    if (!path) {
        outError = "refused the file name";
        return false;
    }
    return Write(*path, bytes, outError);
}

}  // namespace tr
