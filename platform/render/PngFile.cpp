/*
 * Turns in-memory RGBA pictures into PNG data and back. Encode and Write share PrepareRows, which
 * checks the picture and flips it to top-first rows before stb_image_write compresses it to memory
 * or to a file. Read goes through libpng's simplified API in its fixed order of begin, choose
 * format, finish, and gets the flip from a negative stride. Encode and Read assign the caller's
 * output as their last step, after everything that can fail.
 */
#include "platform/render/PngFile.h"

#include <png.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fmt/format.h>

namespace tr {
namespace {
// Returns false so that a caller can report and leave in one statement; a null `outError` just
// drops the text.
bool Fail(std::string* outError, std::string text) {
    if (outError) *outError = std::move(text);
    return false;
}

/// Checks `image` for writing; its rows top first (PNG order) in `outFlipped`.
bool PrepareRows(const Image& image, std::vector<std::uint8_t>& outFlipped, std::string* outError) {
    if (image.Empty()) return Fail(outError, "the picture is empty");
    if (image.width > PngFile::kMaxSide || image.height > PngFile::kMaxSide)
        return Fail(outError, fmt::format("{}x{} is larger than {} pixels a side", image.width, image.height,
                                          PngFile::kMaxSide));
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    // The row copies below rely on this size; a shorter buffer would be read past its end.
    if (image.pixels.size() != rowBytes * image.height)
        return Fail(outError, "the picture's pixel buffer has the wrong size");
    // PNG rows run top to bottom; ours bottom to top.
    outFlipped.resize(image.pixels.size());
    // With three rows, output row 0 takes row 2, row 1 stays and row 2 takes row 0.
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(&outFlipped[rowBytes * y], &image.pixels[rowBytes * (image.height - 1 - y)], rowBytes);
    }
    return true;
}
}  // namespace

bool PngFile::Encode(const Image& image, std::vector<std::uint8_t>& outBytes, std::string* outError) {
    std::vector<std::uint8_t> flipped;
    if (!PrepareRows(image, flipped, outError)) return false;
    std::vector<std::uint8_t> bytes;
    // A lambda without captures converts to the plain function pointer stb wants, so the target
    // vector travels through `context`.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* first = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), first, first + size);
    };
    if (!stbi_write_png_to_func(append, &bytes, image.width, image.height, 4, flipped.data(),
                                image.width * 4) ||
        bytes.empty())
        return Fail(outError, "the picture could not be compressed");
    outBytes = std::move(bytes);
    return true;
}

bool PngFile::Write(const std::string& path, const Image& image, std::string* outError) {
    std::vector<std::uint8_t> flipped;
    if (!PrepareRows(image, flipped, outError)) return false;
    if (path.empty()) return Fail(outError, "no file name given");
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, flipped.data(),
                        static_cast<int>(rowBytes)))
        return Fail(outError, fmt::format("cannot write '{}'", path));
    return true;
}

bool PngFile::Read(const std::string& path, Image& out, std::string* outError) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return Fail(outError, fmt::format("cannot read '{}': {}", path, error.message()));
    if (size > static_cast<std::uintmax_t>(kMaxFileBytes))
        return Fail(outError, fmt::format("'{}' is too large", path));

    png_image png;
    // libpng requires the struct zeroed and its version set before the begin call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return Fail(outError, fmt::format("'{}' is not a readable PNG: {}", path, png.message));
    // Only the header has been read here, so huge declared dimensions are refused before the pixel
    // buffer is allocated.
    if (png.width == 0 || png.height == 0 || png.width > static_cast<png_uint_32>(kMaxSide) ||
        png.height > static_cast<png_uint_32>(kMaxSide)) {
        // The begin call has allocated read state, which must be released here because the finish
        // call is not reached.
        png_image_free(&png);
        return Fail(outError, fmt::format("'{}' has an unsupported size {}x{}", path, png.width, png.height));
    }
    // Asks libpng to convert other layouts, such as grey or palette, to four 8-bit channels,
    // matching the four bytes per pixel of the stride.
    png.format = PNG_FORMAT_RGBA;
    Image image(static_cast<int>(png.width), static_cast<int>(png.height));
    const auto stride = static_cast<png_int_32>(png.width * 4);
    // note: a negative stride makes libpng store the bottom row first, which is our row order.
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), -stride, nullptr)) {
        const std::string message = png.message;
        png_image_free(&png);
        return Fail(outError, fmt::format("'{}' is damaged: {}", path, message));
    }
    image.name = path;
    image.Touch();
    out = std::move(image);
    return true;
}

}  // namespace tr
