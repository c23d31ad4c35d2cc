/*
 * Covers three small parts of the renderer: PNG files, the fog formula and timed debug lines. The
 * PNG tests write to the temporary folder and check both a faithful round trip and that failures
 * report an error. The fog test compares each mode with its formula at chosen distances. The line
 * test alternates world steps with expiry, since a line's age depends on the world's clock.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixtures/TestWorld.h"
#include "platform/render/DebugLines.h"
#include "platform/render/PngFile.h"
#include "platform/render/RenderSettings.h"

namespace tr {
namespace {

// The process id keeps test processes that run at the same time from sharing a file. The caller
// removes what it writes.
std::filesystem::path TempFile(const char* name) {
    return std::filesystem::temp_directory_path() /
           (std::string("tr_render_") + std::to_string(::getpid()) + name);
}

TEST(PngFile, WritesAndReadsBackWithRowsBottomUp) {
    Image image(3, 2);
    auto set = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::uint8_t* p = image.At(x, y);
        p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    };
    set(0, 0, 255, 0, 0);  // bottom-left red
    set(2, 1, 0, 0, 255);  // top-right blue
    const auto path = TempFile("roundtrip.png");
    std::string error;
    ASSERT_TRUE(PngFile::Write(path.string(), image, &error)) << error;
    Image back;
    ASSERT_TRUE(PngFile::Read(path.string(), back, &error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    // The two coloured corners differ, so flipping the rows in just one of write and read would
    // show here.
    EXPECT_EQ(back.pixels, image.pixels);
    std::filesystem::remove(path);
}

TEST(PngFile, BadInputIsAClearErrorAndLosesNothing) {
    std::string error;
    EXPECT_FALSE(PngFile::Write(TempFile("empty.png").string(), Image{}, &error));
    EXPECT_NE(error.find("empty"), std::string::npos);
    Image broken(4, 4);
    // A 4 x 4 image needs 64 bytes at four a pixel; ten do not match its size.
    broken.pixels.resize(10);
    EXPECT_FALSE(PngFile::Write(TempFile("broken.png").string(), broken, &error));
    EXPECT_FALSE(PngFile::Write("/no/such/folder/x.png", Image(2, 2), &error));

    // Both failed reads get this image as their target and must leave its name and size as they
    // were.
    Image keep(1, 1);
    keep.name = "kept";
    EXPECT_FALSE(PngFile::Read(TempFile("missing.png").string(), keep, &error));
    const auto junk = TempFile("junk.png");
    // The PNG signature comes first, so the read has to fail on what follows it and not on the
    // file type.
    std::ofstream(junk) << "\x89PNG\r\n\x1a\nnot really a picture";
    EXPECT_FALSE(PngFile::Read(junk.string(), keep, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(keep.name, "kept");
    EXPECT_EQ(keep.width, 1);
    std::filesystem::remove(junk);
}

TEST(RenderSettings, FogFactorPerMode) {
    RenderSettings s;
    s.fog = false;
    EXPECT_EQ(s.FogFactor(1000.0f), 0.0f);
    s.fog = true;
    s.fogMode = FogMode::Linear;
    s.fogStartDistance = 10.0f;
    s.fogEndDistance = 30.0f;
    EXPECT_EQ(s.FogFactor(5.0f), 0.0f);
    // (20 - 10) / (30 - 10) = 0.5; outside the two distances the factor is held at 0 and 1.
    EXPECT_FLOAT_EQ(s.FogFactor(20.0f), 0.5f);
    EXPECT_EQ(s.FogFactor(40.0f), 1.0f);
    s.fogMode = FogMode::Exponential;
    s.fogDensity = 0.1f;
    EXPECT_NEAR(s.FogFactor(10.0f), 1.0f - std::exp(-1.0f), 1e-6f);
    s.fogMode = FogMode::ExponentialSquared;
    EXPECT_NEAR(s.FogFactor(10.0f), 1.0f - std::exp(-1.0f), 1e-6f);
    // At 10 m density times distance is 1 and squaring changes nothing, so both exponential modes
    // agree there. At 20 m it is 2, and the square, 4, tells them apart.
    EXPECT_NEAR(s.FogFactor(20.0f), 1.0f - std::exp(-4.0f), 1e-6f);
}

TEST(DebugLines, LinesLastTheirDuration) {
    test::TestWorld world;
    DebugLines::Draw({0, 0, 0}, {1, 0, 0});
    DebugLines::Ray({0, 0, 0}, {0, 2, 0}, Color::Red(), 0.5f);
    EXPECT_EQ(DebugLines::Lines().size(), 2u);
    world.Step();
    DebugLines::ExpireDrawn();  // the one-frame line has been drawn once
    ASSERT_EQ(DebugLines::Lines().size(), 1u);
    EXPECT_EQ(DebugLines::Lines()[0].to, Vector3(0, 2, 0));
    // With the earlier step that makes 41 frames, about 0.68 s at 60 a second, past the ray's 0.5
    // s.
    world.Step(40);
    DebugLines::ExpireDrawn();
    EXPECT_TRUE(DebugLines::Lines().empty());
}

}  // namespace
}  // namespace tr
