/*
 * Turns PNG or JPEG bytes into 8-bit RGBA pixels with the bottom row first. Decode checks the
 * size, picks a decoder by signature and moves the pixels into the Image only when that decoder
 * succeeds. libpng and libjpeg report fatal errors through callbacks that must not return, so each
 * decoder sets a setjmp point, and its callback stores the message in a local struct and jumps
 * back there to clean up. Both decoders check width and height before reserving the pixel buffer.
 */
#include "platform/net/ImageDecoder.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tr {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// ---- PNG ---------------------------------------------------------------------------------------

struct PngReader {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
    char message[256] = {};
};

void PngRead(png_structp png, png_bytep data, png_size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    // offset never passes the size, so the subtraction cannot wrap. png_error does not return, so
    // the copy runs only when enough bytes are left.
    if (length > reader->bytes.size() - reader->offset) png_error(png, "the PNG data ends early");
    std::memcpy(data, reader->bytes.data() + reader->offset, length);
    reader->offset += length;
}

// The text is copied into the reader, cut to 255 characters if longer, because DecodePng reads it
// after the jump.
void PngError(png_structp png, png_const_charp message) {
    auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(reader->message, sizeof(reader->message), "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// note: kept free of objects with destructors between setjmp and any longjmp; the pixel buffer
// is owned by the caller so a jump leaks nothing.
bool DecodePng(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& pixels, int& width,
               int& height, std::string& error) {
    // The header chunk comes first; its size is checked here so the message names the cause
    // (libpng's own limit check only reports "invalid IHDR data").
    if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
        // Reads a big-endian number. The 8-byte signature and the chunk length put the chunk name
        // at 12, so the width is at 16 and the height at 20. Bytes 00 00 10 00 give 4096 and pass;
        // 00 00 10 01 give 4097 and are refused.
        auto be32 = [&](std::size_t at) {
            return (static_cast<std::uint32_t>(bytes[at]) << 24) |
                   (static_cast<std::uint32_t>(bytes[at + 1]) << 16) |
                   (static_cast<std::uint32_t>(bytes[at + 2]) << 8) |
                   static_cast<std::uint32_t>(bytes[at + 3]);
        };
        if (be32(16) > static_cast<std::uint32_t>(ImageDecoder::kMaxDimension) ||
            be32(20) > static_cast<std::uint32_t>(ImageDecoder::kMaxDimension)) {
            error = "PNG decode failed: the picture is larger than 4096 x 4096 pixels";
            return false;
        }
    }
    PngReader reader{bytes};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, PngError, PngWarning);
    if (!png) {
        error = "cannot start the PNG decoder";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "cannot start the PNG decoder";
        return false;
    }
    // Assigned before setjmp and not pointed elsewhere afterwards, so the error branch can still
    // delete it after a jump.
    std::vector<png_bytep>* rowsHolder = new std::vector<png_bytep>();
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete rowsHolder;
        error = std::string("PNG decode failed: ") + reader.message;
        pixels.clear();
        return false;
    }
    png_set_read_fn(png, &reader, PngRead);
    png_set_user_limits(png, ImageDecoder::kMaxDimension, ImageDecoder::kMaxDimension);
    png_set_chunk_malloc_max(png, ImageDecoder::kMaxEncodedBytes);
    png_read_info(png, info);

    png_uint_32 w = 0, h = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    if (w == 0 || h == 0 || w > static_cast<png_uint_32>(ImageDecoder::kMaxDimension) ||
        h > static_cast<png_uint_32>(ImageDecoder::kMaxDimension)) {
        png_error(png, "the picture is larger than 4096 x 4096 pixels");
    }
    // These steps bring the colour types to four 8-bit channels and must be set before
    // png_read_update_info, which works out the new row size. A 1-bit grey picture without tRNS
    // becomes 8-bit grey, then RGB, then gains 0xFF as alpha. The filler is left out when an alpha
    // channel or tRNS already supplies the fourth byte.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below are w * 4 bytes apart, so a longer row would run into its neighbour
    // or past the buffer.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4)
        png_error(png, "unexpected row layout");

    // The cast comes first so that the product is computed in size_t; the largest picture takes
    // 4096 * 4096 * 4 bytes, or 64 MiB. The buffer must not be resized once the row pointers are
    // taken.
    pixels.assign(static_cast<std::size_t>(w) * h * 4, 0);
    rowsHolder->resize(h);
    // Rows are stored bottom to top: the first PNG row (the top) goes last.
    for (png_uint_32 y = 0; y < h; ++y)
        (*rowsHolder)[y] = pixels.data() + static_cast<std::size_t>(h - 1 - y) * w * 4;
    png_read_image(png, rowsHolder->data());
    // Reads on to the end chunk, so a file cut off after its pixel data still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    delete rowsHolder;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// ---- JPEG --------------------------------------------------------------------------------------

struct JpegError {
    // Must stay the first member, because JpegErrorExit casts the manager's address back to
    // JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

// Takes the place of libjpeg's default handler, which would end the process.
void JpegErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// Keeps libjpeg's messages off stderr; warnings are still counted in num_warnings.
void JpegOutputMessage(j_common_ptr) {}

bool DecodeJpeg(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& pixels, int& width,
                int& height, std::string& error) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.manager);
    err.manager.error_exit = JpegErrorExit;
    err.manager.output_message = JpegOutputMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        error = std::string("JPEG decode failed: ") + err.message;
        pixels.clear();
        return false;
    }
    jpeg_create_decompress(&info);
    // Has to follow jpeg_create_decompress, which sets up info.mem.
    info.mem->max_memory_to_use = 256L * 1024L * 1024L;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 ||
        info.image_width > static_cast<JDIMENSION>(ImageDecoder::kMaxDimension) ||
        info.image_height > static_cast<JDIMENSION>(ImageDecoder::kMaxDimension)) {
        jpeg_destroy_decompress(&info);
        error = "JPEG decode failed: the picture is larger than 4096 x 4096 pixels";
        return false;
    }
    // libjpeg does not convert these colour spaces to RGB; testing here lets the message name the
    // cause.
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        error = "JPEG decode failed: CMYK pictures are not supported";
        return false;
    }
    // Must be set after the header is read, which picks a default, and before decompression
    // starts. This libjpeg-turbo format fills alpha with 0xFF.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (info.output_components != 4) {
        jpeg_destroy_decompress(&info);
        error = "JPEG decode failed: unexpected pixel layout";
        return false;
    }
    const JDIMENSION w = info.output_width;
    const JDIMENSION h = info.output_height;
    pixels.assign(static_cast<std::size_t>(w) * h * 4, 0);
    // jpeg_read_scanlines advances output_scanline, so each pass works out a new row: with h = 3,
    // scanline 0 goes to row 2 and scanline 2 to row 0.
    while (info.output_scanline < h) {
        // Bottom-to-top rows: scanline 0 (the top) is the last row.
        JSAMPROW row = pixels.data() + static_cast<std::size_t>(h - 1 - info.output_scanline) * w * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    // Taken after jpeg_finish_decompress, which reads on to the end marker and can add warnings of
    // its own.
    const long warnings = err.manager.num_warnings;
    jpeg_destroy_decompress(&info);
    if (warnings > 0) {
        // note: libjpeg pads a cut-off picture with grey and only warns; a damaged download must
        // not be shown or cached as if it were whole.
        error = "JPEG decode failed: the data ends early or is damaged";
        pixels.clear();
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

bool ImageDecoder::IsPng(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= sizeof(kPngSignature) &&
           std::memcmp(bytes.data(), kPngSignature, sizeof(kPngSignature)) == 0;
}

bool ImageDecoder::IsJpeg(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool ImageDecoder::Decode(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
    // Emptied first, so a failure below leaves no earlier picture in out.
    out = Image();
    if (bytes.empty()) {
        error = "the picture data is empty";
        return false;
    }
    if (bytes.size() > kMaxEncodedBytes) {
        error = "the picture data is larger than 4 MiB";
        return false;
    }
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    bool ok = false;
    if (IsPng(bytes)) {
        ok = DecodePng(bytes, pixels, width, height, error);
    } else if (IsJpeg(bytes)) {
        ok = DecodeJpeg(bytes, pixels, width, height, error);
    } else {
        error = "the data is neither a PNG nor a JPEG picture";
        return false;
    }
    if (!ok) return false;
    out.width = width;
    out.height = height;
    out.pixels = std::move(pixels);
    out.Touch();
    return true;
}

}  // namespace tr
