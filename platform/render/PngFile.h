#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Image.h"

namespace tr {

/// PNG files of our own pictures: screenshots out, and reading them back for checks.
class PngFile {
public:
    /// Largest width or height written or read, pixels.
    static constexpr int kMaxSide = 16384;
    /// Largest file read, bytes.
    static constexpr long kMaxFileBytes = 256L * 1024 * 1024;

    /// Writes `image` (rows bottom to top) as an RGBA PNG with the top row first. False, with
    /// `outError` set, for an empty or oversized image or a file that cannot be written.
    static bool Write(const std::string& path, const Image& image, std::string* outError = nullptr);
    /// The PNG file of `image` in memory, as Write would write it. False, with `outError` set and
    /// `outBytes` untouched, for an empty or oversized image.
    static bool Encode(const Image& image, std::vector<std::uint8_t>& outBytes,
                       std::string* outError = nullptr);
    /// Reads a PNG into `out` (RGBA, rows bottom to top). False, with `outError` set and `out`
    /// untouched, for a missing, oversized or damaged file.
    static bool Read(const std::string& path, Image& out, std::string* outError = nullptr);
};

}  // namespace tr
