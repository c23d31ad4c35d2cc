#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "content/demo/DemoScene.h"
#include "content/demo/DemoWidgets.h"
#include "platform/core/Matrix4x4.h"
#include "platform/render/PngFile.h"

namespace tr {
namespace {

namespace fs = std::filesystem;

struct GameOutput {
    int exitCode = -1;
    std::string output;
};

// Starts the game with `arguments` (and `environment` prefixed, as for `env`), collecting its
// standard output and error.
GameOutput RunGame(const std::string& environment, const std::string& arguments, const fs::path& folder) {
    const fs::path log = folder / "output.txt";
    const std::string command = "env " + environment + " '" TR_GAME_BINARY "' --data-dir '" +
                                folder.string() + "' " + arguments + " > '" + log.string() + "' 2>&1";
    GameOutput run;
    const int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}

int CountLines(const std::string& text, const std::string& needle) {
    int count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(needle) != std::string::npos) ++count;
    return count;
}

class GameRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() / ("tr_game_run_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(GameRun, WithoutADisplayItRunsHeadlessAndSaysSoOnce) {
    const GameOutput run =
        RunGame("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--demo ui --frames 5", folder);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(CountLines(run.output, "No display available: running headless"), 1) << run.output;
    EXPECT_NE(run.output.find("headless backend"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("5 frames"), std::string::npos) << run.output;
}

TEST_F(GameRun, AskedForHeadlessItLogsNoMissingDisplay) {
    const GameOutput run = RunGame("", "--headless --frames 2", folder);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(CountLines(run.output, "No display available"), 0) << run.output;
}

TEST_F(GameRun, ScreenshotWithoutADisplayIsAClearError) {
    const fs::path png = folder / "never.png";
    const GameOutput run = RunGame("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                                   "--demo ui --screenshot '" + png.string() + "' --at-frame 3", folder);
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_NE(run.output.find("--screenshot needs a display"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(png));
}

TEST_F(GameRun, BadScreenshotOptionsAreRefused) {
    EXPECT_NE(RunGame("", "--headless --demo ui --screenshot x.png --at-frame 0", folder).exitCode, 0);
    EXPECT_NE(RunGame("", "--headless --demo nonsense --frames 1", folder).exitCode, 0);
}

// Window pixel (x right, y up from the bottom) of a world point in the demo's camera.
Vector2 DemoPixel(const Vector3& world, int width, int height) {
    const Quaternion rotation =
        Quaternion::LookRotation(DemoScene::kCameraTarget - DemoScene::kCameraPosition);
    const Matrix4x4 vp = Matrix4x4::Perspective(DemoScene::kCameraFieldOfView,
                                                static_cast<float>(width) / height, 0.1f, 200.0f) *
                         Matrix4x4::WorldToCamera(DemoScene::kCameraPosition, rotation);
    const Vector3 ndc = vp.MultiplyPoint(world);
    return {(ndc.x * 0.5f + 0.5f) * width, (ndc.y * 0.5f + 0.5f) * height};
}

struct Pixel {
    int r, g, b;
};

Pixel At(const Image& image, const Vector2& at) {
    const int x = std::clamp(static_cast<int>(at.x), 0, image.width - 1);
    const int y = std::clamp(static_cast<int>(at.y), 0, image.height - 1);
    const std::uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2]};
}

TEST_F(GameRun, DemoScreenshotShowsSkyLitShapesAndTheUi) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(display && *display) && !(wayland && *wayland))
        GTEST_SKIP() << "No display server (DISPLAY is unset); run under xvfb-run, as scripts/test.sh does";
    const fs::path png = folder / "demo.png";
    const GameOutput run = RunGame("LIBGL_ALWAYS_SOFTWARE=1",
                                   "--demo ui --screenshot '" + png.string() + "' --at-frame 60", folder);
    if (run.exitCode == 3) GTEST_SKIP() << "The display server could not be used: " << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Screenshot of frame 60 written"), std::string::npos) << run.output;

    Image shot;
    std::string error;
    ASSERT_TRUE(PngFile::Read(png.string(), shot, &error)) << error;
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);

    // Sky at the top, above the shapes and right of the UI panel: the blue of the gradient.
    const Pixel sky = At(shot, {900, 715});
    EXPECT_GT(sky.b, 150);
    EXPECT_GT(sky.b, sky.r + 40);

    // Each primitive's centre shows its own colour.
    const Pixel box = At(shot, DemoPixel(DemoScene::kBoxPosition, 1280, 720));
    EXPECT_GT(box.r, 120);
    EXPECT_GT(box.r, 2 * box.g);
    const Pixel sphere = At(shot, DemoPixel(DemoScene::kSpherePosition, 1280, 720));
    EXPECT_GT(sphere.b, 120);
    EXPECT_GT(sphere.b, 2 * sphere.r);
    const Pixel cylinder =
        At(shot, DemoPixel(DemoScene::kCylinderPosition + Vector3{0, -0.3f, -0.55f}, 1280, 720));
    EXPECT_GT(cylinder.g, 100);
    EXPECT_GT(cylinder.g, 2 * cylinder.r);

    // Lit: the sunlight comes from the upper right behind the camera, so the sphere's upper right
    // is brighter than its lower left.
    const float radius = 0.8f * 0.7f;
    const Pixel litSide =
        At(shot, DemoPixel(DemoScene::kSpherePosition + Vector3{radius, radius, -0.3f}, 1280, 720));
    const Pixel shadeSide =
        At(shot, DemoPixel(DemoScene::kSpherePosition + Vector3{-radius, -radius, -0.3f}, 1280, 720));
    EXPECT_GT(litSide.b, shadeSide.b + 40);

    // The UI's yellow title bar.
    const Pixel title = At(shot, {DemoScene::kTitleX + DemoScene::kTitleWidth / 2.0f,
                                  DemoScene::kTitleY + DemoScene::kTitleHeight / 2.0f});
    EXPECT_GT(title.r, 230);
    EXPECT_GT(title.g, 230);
    EXPECT_LT(title.b, 40);

    // The widget page's title label: "[FFFF00]Torus Rider[-] demo" centred at UI (400, 300),
    // one UI unit per pixel at 720 rows. Its yellow run gives many yellow glyph pixels left of
    // the centre, and the white rest none.
    const int centreX = 640 + static_cast<int>(DemoWidgets::kTitleX);
    const int centreY = 360 + static_cast<int>(DemoWidgets::kTitleY);
    auto yellowIn = [&](int x0, int x1) {
        int count = 0;
        for (int y = centreY - 22; y <= centreY + 22; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Pixel p = At(shot, {static_cast<float>(x), static_cast<float>(y)});
                if (p.r > 200 && p.g > 200 && p.b < 90) ++count;
            }
        }
        return count;
    };
    EXPECT_GT(yellowIn(centreX - 180, centreX + 40), 300);
    EXPECT_LT(yellowIn(centreX + 60, centreX + 180), 10);
}

}  // namespace
}  // namespace tr

namespace tr {
namespace {

// The advert check page under a display: the desktop ads SDK's smart banner across the top, and
// with a rewarded advert asked for at start, the full-window overlay over everything.
TEST_F(GameRun, AdsDemoScreenshotsShowTheBannerAndTheRewardedOverlay) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(display && *display) && !(wayland && *wayland))
        GTEST_SKIP() << "No display server (DISPLAY is unset); run under xvfb-run, as scripts/test.sh does";
    struct Case {
        const char* name;
        bool startRewarded;
    };
    for (const Case c : {Case{"banner", false}, Case{"rewarded", true}}) {
        SCOPED_TRACE(c.name);
        {
            std::ofstream settings(folder / "settings.ini");
            settings << "ads.local.seed = 5\nads.local.fill_rate = 1\nads.local.init_delay = 0\n"
                        "ads.local.min_latency = 0.02\nads.local.max_latency = 0.05\n"
                     << "ads.demo.start_rewarded = " << (c.startRewarded ? "true" : "false") << "\n";
        }
        const fs::path png = folder / (std::string(c.name) + ".png");
        const GameOutput run =
            // note: leak checking is off for this child: under heavy load a 112-byte runtime
            // allocation is reported from a library that is already unloaded, so no suppression can
            // name it. The ads code's own leaks are checked by the in-process ads tests.
            RunGame("LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0",
                    "--demo ads --screenshot '" + png.string() + "' --at-frame 300", folder);
        if (run.exitCode == 3) GTEST_SKIP() << "The display server could not be used: " << run.output;
        ASSERT_EQ(run.exitCode, 0) << run.output;
        Image shot;
        std::string error;
        ASSERT_TRUE(PngFile::Read(png.string(), shot, &error)) << error;
        ASSERT_EQ(shot.width, 1280);
        ASSERT_EQ(shot.height, 720);

        const Pixel topCentre = At(shot, {640, 716});
        const Pixel page = At(shot, {900, 600});
        const bool gold = topCentre.r > 200 && topCentre.g > 150 && topCentre.b < 100;
        if (!c.startRewarded) {
            EXPECT_TRUE(gold) << topCentre.r << "," << topCentre.g << "," << topCentre.b;
            EXPECT_LT(std::abs(page.r - page.b), 60) << "the page's grey background below the banner";
            EXPECT_GT(page.r, 50);
        } else {
            EXPECT_FALSE(gold) << "the banner hides under the rewarded advert";
            EXPECT_LT(page.r, 60);
            EXPECT_GT(page.b, page.r) << "the overlay's dark blue covers the page";
        }
    }
}

TEST_F(GameRun, ViewerRunsHeadlessAndRefusesBadPoses) {
    const GameOutput run = RunGame("", "--headless --viewer --map 1 --frames 3", folder);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Map viewer: map 1"), std::string::npos) << run.output;
    EXPECT_EQ(CountLines(run.output, "[error]"), 0) << run.output;

    const GameOutput shortPose = RunGame("", "--headless --viewer --viewer-camera 1,2,3 --frames 1", folder);
    EXPECT_NE(shortPose.exitCode, 0);
    EXPECT_NE(shortPose.output.find("exactly 5 numbers"), std::string::npos) << shortPose.output;
    const GameOutput steep =
        RunGame("", "--headless --viewer --viewer-camera=0,50,0,0,95 --frames 1", folder);
    EXPECT_NE(steep.exitCode, 0);
    EXPECT_NE(steep.output.find("pitch must lie"), std::string::npos) << steep.output;
    EXPECT_NE(RunGame("", "--headless --viewer --map 2 --frames 1", folder).exitCode, 0);
}

TEST_F(GameRun, ViewerScreenshotShowsSkyOverTheMap) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(display && *display) && !(wayland && *wayland))
        GTEST_SKIP() << "No display server (DISPLAY is unset); run under xvfb-run, as scripts/test.sh does";
    const fs::path png = folder / "viewer.png";
    // Low over the city, looking level across it: sky above, the ground below.
    const GameOutput run = RunGame(
        "LIBGL_ALWAYS_SOFTWARE=1",
        "--viewer --map 0 --viewer-camera=10,40,-200,0,10 --screenshot '" + png.string() + "' --at-frame 3",
        folder);
    if (run.exitCode == 3) GTEST_SKIP() << "The display server could not be used: " << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Image shot;
    std::string error;
    ASSERT_TRUE(PngFile::Read(png.string(), shot, &error)) << error;
    const Pixel sky = At(shot, {640, 715});
    EXPECT_GT(sky.b, 150);
    EXPECT_GT(sky.b, sky.r + 30);
    // The lowest row is ground seen from above: mostly grass, so greener than blue on average.
    long long green = 0, blue = 0;
    for (int x = 0; x < shot.width; x += 8) {
        const Pixel ground = At(shot, {static_cast<float>(x), 2.0f});
        green += ground.g;
        blue += ground.b;
    }
    EXPECT_GT(green, blue);
}

}  // namespace
}  // namespace tr
