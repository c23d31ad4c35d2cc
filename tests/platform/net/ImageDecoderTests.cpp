/*
 * Encodes small pictures in memory, runs them through ImageDecoder and checks the pixels, the
 * upside-down row order and the error texts. Bytes turns an encoded string into the view that
 * Decode takes, and Near compares one decoded pixel with a colour. On success the image is RGBA
 * whatever the source had; on failure Decode returns false, fills the error and leaves the image
 * empty.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>

#include "fixtures/TestPictures.h"
#include "platform/net/ImageDecoder.h"

namespace tr {
namespace {

std::span<const std::uint8_t> Bytes(const std::string& text) {
    // The span only borrows the string's memory, so the string must live until Decode returns.
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool Near(const std::uint8_t* pixel, int r, int g, int b, int tolerance) {
    // The tolerance covers the three colours only. Alpha must be exactly 255, also for a JPEG,
    // which stores none.
    return std::abs(pixel[0] - r) <= tolerance && std::abs(pixel[1] - g) <= tolerance &&
           std::abs(pixel[2] - b) <= tolerance && pixel[3] == 255;
}

// The image keeps rows bottom to top: the picture's top-left pixel is at (0, height - 1).
TEST(ImageDecoder, PngAndJpegDecodeToRgbaWithTheTopRowLast) {
    const test::TestPixels pixels = test::CornerPixels(16, 8);
    struct Case {
        const char* name;
        std::string bytes;
        // Zero for PNG, which is lossless; JPEG shifts colours even at quality 100, most of all at
        // hard edges.
        int tolerance;
    } cases[] = {{"png", test::EncodePng(pixels), 0}, {"jpeg", test::EncodeJpeg(pixels, 100), 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error;
        ASSERT_TRUE(ImageDecoder::Decode(Bytes(c.bytes), image, error)) << error;
        EXPECT_EQ(image.width, 16);
        EXPECT_EQ(image.height, 8);
        // Four bytes a pixel and no padding between rows: 16 × 8 × 4 = 512.
        ASSERT_EQ(image.pixels.size(), 16u * 8u * 4u);
        EXPECT_TRUE(Near(image.At(0, 7), 255, 0, 0, c.tolerance)) << "top-left red";
        EXPECT_TRUE(Near(image.At(15, 7), 0, 255, 0, c.tolerance)) << "top-right green";
        EXPECT_TRUE(Near(image.At(0, 0), 0, 0, 255, c.tolerance)) << "bottom-left blue";
        EXPECT_NE(image.version, 0u);
    }
}

TEST(ImageDecoder, GreyAndOpaquePngGainColourChannelsAndFullAlpha) {
    // Single-channel grey picture, written through the same encoder with one component.
    std::vector<std::uint8_t> grey = {0, 64, 128, 255};
    std::string bytes;
    // Two by two pixels, one component, two bytes a row: the top row is (0, 64) and the bottom one
    // (128, 255).
    stbi_write_png_to_func(test::AppendBytes, &bytes, 2, 2, 1, grey.data(), 2);
    Image image;
    std::string error;
    ASSERT_TRUE(ImageDecoder::Decode(Bytes(bytes), image, error)) << error;
    // Top row (0, 64) is the last row.
    const std::uint8_t* topRight = image.At(1, 1);
    // The single grey value is copied into all three colours.
    EXPECT_EQ(topRight[0], 64);
    EXPECT_EQ(topRight[1], 64);
    EXPECT_EQ(topRight[2], 64);
    EXPECT_EQ(topRight[3], 255);
}

TEST(ImageDecoder, EveryBrokenPictureIsAClearError) {
    const std::string png = test::TestPng(8, 8);
    const std::string jpeg = test::EncodeJpeg(test::CornerPixels(64, 64));
    std::string pngBadCrc = png;
    pngBadCrc[30] ^= 0x40;  // inside the header chunk, so its checksum fails
    struct Case {
        const char* name;
        std::string bytes;
        // The text each error must contain, so that a picture refused for some other reason does
        // not pass. The last case is a valid PNG with zeros after it, which leaves its size as the
        // reason.
        const char* expected;
    } cases[] = {
        {"empty", "", "empty"},
        {"not a picture", "GIF89a........", "neither a PNG nor a JPEG"},
        {"png cut short", png.substr(0, png.size() / 2), "PNG decode failed"},
        {"png damaged header", pngBadCrc, "PNG decode failed"},
        {"png signature only", png.substr(0, 8), "PNG decode failed"},
        {"jpeg cut short", jpeg.substr(0, jpeg.size() / 2), "JPEG decode failed"},
        {"jpeg marker only", std::string("\xFF\xD8\xFF", 3), "JPEG decode failed"},
        {"png wider than 4096", test::TestPng(4097, 1), "4096"},
        {"jpeg taller than 4096", test::EncodeJpeg(test::CornerPixels(1, 4097)), "4096"},
        {"over 4 MiB", std::string(png) + std::string(4u * 1024u * 1024u, '\0'), "4 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error;
        EXPECT_FALSE(ImageDecoder::Decode(Bytes(c.bytes), image, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_TRUE(image.Empty());
        // Nothing half decoded may stay behind, for instance the rows read before a cut-off JPEG
        // ended.
        EXPECT_TRUE(image.pixels.empty());
    }
}

TEST(ImageDecoder, LargestAllowedSizeDecodes) {
    Image image;
    std::string error;
    // 4096 itself is allowed; the table above shows that 4097 is not.
    const std::string bytes = test::TestPng(4096, 2);
    ASSERT_TRUE(ImageDecoder::Decode(Bytes(bytes), image, error)) << error;
    EXPECT_EQ(image.width, 4096);
}

}  // namespace
}  // namespace tr
