/*
 * Drives the real game binary through the shell: a scripted run is recorded, the recording is
 * replayed, and the two state reports must match. The order matters, as the first run writes the
 * recording that the replay, the damaged copies and the last refusal all start from, and it also
 * fills the data folder that the last one points at. Everything passes through files in one
 * temporary folder, which the fixture creates and removes.
 */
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

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The exit code stays -1 unless the child ended by a normal exit, so a crash cannot pass for a
// refusal with code 2.
struct GameRun {
    int exitCode = -1;
    std::string output;
};

// The arguments go to the shell as they are, so callers put their own quotes around paths. Each
// call overwrites output.txt, which is read back only after the child has ended.
GameRun Game(const fs::path& folder, const std::string& arguments) {
    const fs::path log = folder / "output.txt";
    const std::string command = "env ASAN_OPTIONS=detect_leaks=0 '" TR_GAME_BINARY "' --log-level error " +
                                arguments + " > '" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(log)};
}

class RecordedRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("tr_recorded_run_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

// One recorded run into the game scene (menus by keyboard, a ride, a focus loss and a pad) and its
// replay serve every check of the real binary.
TEST_F(RecordedRun, ReplayEndsInTheSameStateAndDamagedFilesRunNothing) {
    {
        // The inner block closes the stream, so the whole script is on disk before the game opens
        // it.
        std::ofstream script(folder / "script.txt");
        script << "10 key tap Return\n20 key tap Return\n40 key tap Return\n80 key tap Return\n"
                  "410 key tap Return\n430 key down W\n440 controller plug 3 Xbox Wireless Controller\n"
                  "445 axis 3 0 0.6\n450 focus lost\n452 focus gained\n455 key down W\n";
    }
    const std::string base =
        "--headless --frames 470 --seed 9 --data-dir '" + (folder / "data").string() + "'";
    const GameRun recorded = Game(folder, base + " --input-script '" + (folder / "script.txt").string() +
                                              "' --record '" + (folder / "run.rec").string() +
                                              "' --report '" + (folder / "recorded.json").string() + "'");
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    // No seed, frame count or input script is given here, so the replay has only the recording to
    // take them from.
    const GameRun replayed = Game(folder, "--replay '" + (folder / "run.rec").string() + "' --report '" +
                                              (folder / "replayed.json").string() + "'");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;

    nlohmann::json first = nlohmann::json::parse(ReadAll(folder / "recorded.json"));
    nlohmann::json second = nlohmann::json::parse(ReadAll(folder / "replayed.json"));
    EXPECT_EQ(first["scene"], 1) << "the script reaches the game scene";
    EXPECT_EQ(first["controller"], "xbox wireless controller");
    EXPECT_TRUE(first["world_hash"].is_string());
    // The frames' processor times are the only thing a replay cannot repeat.
    first.erase("frame_ms");
    second.erase("frame_ms");
    // Comparing the whole text also catches a field that only one report has.
    EXPECT_EQ(first.dump(1), second.dump(1));

    // A damaged recording is refused before anything runs: no report is written.
    const std::string text = ReadAll(folder / "run.rec");
    const struct {
        std::string bytes;
        std::string expected;
    } damaged[] = {
        {text.substr(0, text.size() / 2), "truncated"},  // cut in half
        {"torusrider-recording 9\n" + text.substr(text.find('\n') + 1), "unknown recording version"},
    };
    for (const auto& file : damaged) {
        std::ofstream(folder / "damaged.rec", std::ios::binary | std::ios::trunc) << file.bytes;
        // Removed before each run, so a report found afterwards could only come from the refused
        // replay.
        fs::remove(folder / "damaged.json");
        const GameRun refused = Game(folder, "--replay '" + (folder / "damaged.rec").string() +
                                                 "' --report '" + (folder / "damaged.json").string() + "'");
        EXPECT_EQ(refused.exitCode, 2) << refused.output;
        EXPECT_NE(refused.output.find(file.expected), std::string::npos) << refused.output;
        EXPECT_FALSE(fs::exists(folder / "damaged.json"));
    }

    // A replay never writes over a player's data folder.
    const GameRun intoData = Game(folder, "--replay '" + (folder / "run.rec").string() + "' --data-dir '" +
                                              (folder / "data").string() + "'");
    EXPECT_EQ(intoData.exitCode, 2);
    EXPECT_NE(intoData.output.find("needs an empty"), std::string::npos) << intoData.output;
}

}  // namespace
}  // namespace tr
