// The controls as a player meets them, through the real binary run headless: a keyboard-only
// start, a pad plugged and unplugged mid-run, and a key remapped on the settings page that is
// still bound after a restart.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace tr {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct GameResult {  // NOLINT(bugprone-exception-escape)
    int exitCode = -1;
    Json report;
};

/// Runs the game headless for `frames` frames in `dataDir` (kept between runs: a restart), with
/// the input `script` and any `extra` options, and reads back its state report.
GameResult RunGame(const fs::path& dataDir, long frames, const std::string& script,
                   const std::string& extra = "") {
    fs::create_directories(dataDir);
    const fs::path scriptFile = dataDir / "script.txt";
    const fs::path reportFile = dataDir / "report.json";
    std::ofstream(scriptFile) << script;
    fs::remove(reportFile);
    const std::string command =
        "env ASAN_OPTIONS=detect_leaks=0 '" TR_GAME_BINARY "' --headless --log-level error --frames " +
        std::to_string(frames) + " --data-dir '" + dataDir.string() + "' --input-script '" +
        scriptFile.string() + "' --report '" + reportFile.string() + "' " + extra + " > '" +
        (dataDir / "output.txt").string() + "' 2>&1";
    GameResult run;
    const int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (fs::exists(reportFile)) {
        std::ifstream in(reportFile);
        std::stringstream text;
        text << in.rdbuf();
        run.report = Json::parse(text.str());
    }
    return run;
}

bool Lists(const Json& report, const std::string& action) {
    for (const Json& button : report.value("buttons", Json::array()))
        if (button["action"] == action) return true;
    return false;
}

Json Button(const Json& report, const std::string& action) {
    for (const Json& button : report.value("buttons", Json::array()))
        if (button["action"] == action) return button;
    return Json();
}

std::string TapAt(long frame, const Json& button) {
    const Json& rect = button["rect"];
    const float x = rect[0].get<float>() + rect[2].get<float>() / 2;
    const float y = rect[1].get<float>() + rect[3].get<float>() / 2;
    std::ostringstream out;
    out << frame << " touch down 0 " << x << " " << y << "\n"
        << frame + 1 << " touch up 0 " << x << " " << y << "\n";
    return out.str();
}

class ControlsRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() /
            ("tr-controls-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(::getpid()));
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(ControlsRun, TheKeyboardAloneGoesFromConsentToAMapAndRidesAway) {
    // Enter on the title menu shows the highlight on Play, the next Enter opens the map choice,
    // the next starts the first map; in the game scene Enter agrees to the consent page. The
    // level-entry advert holds the game still until Enter closes it, once its countdown is over.
    const std::string script =
        "10 key tap Return\n20 key tap Return\n40 key tap Return\n80 key tap Return\n410 key tap Return\n"
        "520 key tap Return\n530 key down W\n";
    const GameResult run = RunGame(folder, 660, script);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.report["scene"], 1);
    EXPECT_EQ(run.report["input"], "keyboard");
    EXPECT_EQ(run.report["controller"], nullptr);
    EXPECT_EQ(run.report["consent"], 1);
    EXPECT_EQ(run.report["ads"]["interstitial_visible"], false);
    // W held for 130 frames: the throttle the bike reads is full and the bike rides away.
    EXPECT_FLOAT_EQ(run.report["riding_input"]["acceleration"].get<float>(), 1.0f);
    EXPECT_EQ(run.report["vehicle"], "Street Hornet");
    EXPECT_GT(run.report["speed_mph"].get<float>(), 10.0f);
}

TEST_F(ControlsRun, APadPluggedMidRunTakesTheHudToControllerModeAndUnpluggingBringsTouchBack) {
    // The in-game page on its own (settled after 120 frames); the pad connects, is used, and goes.
    const std::string plugged =
        "122 controller plug 1 Xbox Wireless Controller\n124 button 1 0 down\n126 button 1 0 up\n";
    const GameResult controller = RunGame(folder / "a", 140, plugged, "--show-page 1:Ingame");
    ASSERT_EQ(controller.exitCode, 0);
    EXPECT_EQ(controller.report["input"], "controller");
    EXPECT_EQ(controller.report["controller"], "xbox wireless controller");
    EXPECT_TRUE(Lists(controller.report, "PauseGame"));
    EXPECT_FALSE(Lists(controller.report, "NextCameraAngle"));  // touch-only buttons hidden
    EXPECT_FALSE(Lists(controller.report, "ToggleHandedMode"));

    const GameResult unplugged =
        RunGame(folder / "b", 160, plugged + "140 controller unplug 1\n", "--show-page 1:Ingame");
    ASSERT_EQ(unplugged.exitCode, 0);
    EXPECT_EQ(unplugged.report["input"], "touch");
    EXPECT_EQ(unplugged.report["controller"], nullptr);
    EXPECT_TRUE(Lists(unplugged.report, "NextCameraAngle"));
    EXPECT_TRUE(Lists(unplugged.report, "ToggleHandedMode"));
}

TEST_F(ControlsRun, ARemappedKeySurvivesARestartAndDrivesTheSameAction) {
    const GameResult page = RunGame(folder, 122, "", "--show-page 1:Settings");
    ASSERT_EQ(page.exitCode, 0);
    const Json bind = Button(page.report, "SettingsMenu.BindKey(accelerate)");
    ASSERT_FALSE(bind.is_null()) << page.report["buttons"].dump();

    // Click the accelerate key, then press I.
    const GameResult remap =
        RunGame(folder, 140, TapAt(125, bind) + "130 key tap I\n", "--show-page 1:Settings");
    ASSERT_EQ(remap.exitCode, 0);

    // The game started again on the same data: I throttles, W no longer does.
    const GameResult withI = RunGame(folder, 160, "125 key down I\n", "--show-page 1:Ingame");
    ASSERT_EQ(withI.exitCode, 0);
    EXPECT_FLOAT_EQ(withI.report["riding_input"]["acceleration"].get<float>(), 1.0f);
    const GameResult withW = RunGame(folder, 160, "125 key down W\n", "--show-page 1:Ingame");
    ASSERT_EQ(withW.exitCode, 0);
    EXPECT_FLOAT_EQ(withW.report["riding_input"]["acceleration"].get<float>(), 0.0f);
}

}  // namespace
}  // namespace tr
