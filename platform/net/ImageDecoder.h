#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/core/Image.h"

namespace tr {

/// Turns PNG and JPEG bytes (from the network or a cache file, so untrusted) into an RGBA Image.
/// Safe to call from any thread.
class ImageDecoder {
public:
    /// Largest width and height accepted, pixels; larger pictures are refused before any pixel
    /// memory is allocated.
    static constexpr int kMaxDimension = 4096;
    /// Largest encoded picture accepted, bytes.
    static constexpr std::size_t kMaxEncodedBytes = 4u * 1024u * 1024u;

    /// Decodes `bytes` into `out` (8-bit RGBA, rows bottom to top). The format is found from the
    /// signature. On failure returns false, leaves `out` empty and sets `error` to a sentence
    /// naming the cause (unknown format, truncated data, oversized dimensions, ...).
    static bool Decode(std::span<const std::uint8_t> bytes, Image& out, std::string& error);

    /// True when the bytes start with a PNG or JPEG signature.
    static bool IsPng(std::span<const std::uint8_t> bytes);
    static bool IsJpeg(std::span<const std::uint8_t> bytes);
};

}  // namespace tr
