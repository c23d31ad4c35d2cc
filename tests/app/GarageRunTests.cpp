// The garage as a player meets it, through the real binary run headless: money from an earlier
// session in the stored progress, a vehicle and its police version bought by pointer taps in the
// garage, the vehicle chosen on the game's vehicle list and ridden on the first map, its siren
// sounded. One run serves every check.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "core/AnalyticsStore.h"
#include "core/SaveCipher.h"
#include "core/SaveRecordCodec.h"
#include "platform/core/Prefs.h"

namespace tr {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

/// The money the earlier session left, and the garage's prices of the second bike.
constexpr int kStartMoney = 30000;
constexpr int kDuneRunnerPrice = 15000;
constexpr int kDuneRunnerPolicePrice = 8000;

/// Stores progress with `money` and the controls already chosen, and the advert consent, in the
/// data folder the game will open.
void StoreEarlierSession(const fs::path& dataDir, int money) {
    AnalyticsStore progress;
    progress.PlayerMoney = money;
    progress.HasSelectedControls = true;
    std::string text, reason;
    SaveRecordCodec::EncodeFailure failure = SaveRecordCodec::EncodeFailure::None;
    ASSERT_TRUE(SaveRecordCodec::Encode(SaveRecordCodec::ToObject(progress), SaveCipher::Default(), text,
                                        failure, reason))
        << reason;
    ASSERT_TRUE(Prefs::Open(dataDir));
    Prefs::SetString("SavedData_Analytics", text);
    Prefs::SetInt("personalisation_granted", 1);
    Prefs::Close();
}

/// A tap at window pixel (x, y from the bottom-left corner) on `frame`.
std::string Tap(int frame, int x, int y) {
    std::ostringstream out;
    out << frame << " touch down 0 " << x << " " << y << "\n"
        << frame + 1 << " touch up 0 " << x << " " << y << "\n";
    return out.str();
}

TEST(GarageRun, AVehicleBoughtInTheGarageIsRiddenWithItsPoliceSirenOnTheFirstMap) {
    const fs::path folder = fs::temp_directory_path() / ("tr-garage-run-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    StoreEarlierSession(folder, kStartMoney);

    // Where the controls are in the 1280 × 720 window (the pages' layout).
    const std::string script = Tap(40, 640, 344)     // title menu: Garage
                               + Tap(60, 805, 84)    // garage: next vehicle, the Dune Runner (locked)
                               + Tap(80, 1072, 411)  // its price button on the lock panel
                               + Tap(100, 1142, 86)  // the police upgrade
                               + Tap(120, 640, 86)   // drive: the map choice
                               + Tap(140, 425, 350)  // the first map
                               // The level-entry interstitial's close control, once it shows.
                               + Tap(640, 1262, 702) +
                               Tap(660, 525, 380)  // the vehicle list: the second card
                               + "680 key down W\n760 key up W\n770 key tap Q\n";
    const fs::path scriptFile = folder / "taps.txt";
    const fs::path reportFile = folder / "report.json";
    std::ofstream(scriptFile) << script;
    const std::string command = "env ASAN_OPTIONS=detect_leaks=0 '" TR_GAME_BINARY
                                "' --headless --log-level error --frames 790 --data-dir '" +
                                folder.string() + "' --input-script '" + scriptFile.string() +
                                "' --report '" + reportFile.string() + "' > '" +
                                (folder / "output.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::ifstream in(reportFile);
    std::stringstream text;
    text << in.rdbuf();
    const Json report = Json::parse(text.str());

    // Both purchases were paid from the stored money.
    EXPECT_EQ(report["money"], kStartMoney - kDuneRunnerPrice - kDuneRunnerPolicePrice);
    EXPECT_EQ(report["unlocked"], Json::array({"Street Hornet", "Dune Runner"}));
    // The game scene rides the bought bike on the first map, in its police version.
    EXPECT_EQ(report["scene"], 1);
    EXPECT_EQ(report["map"], 0);
    EXPECT_EQ(report["vehicle"], "Dune Runner");
    EXPECT_EQ(report["screens"].back(), "Ingame");
    EXPECT_GT(report["speed_mph"].get<float>(), 5.0f);
    EXPECT_EQ(report["police"], true);
    EXPECT_EQ(report["siren"], "Stinger");
    fs::remove_all(folder);
}

}  // namespace
}  // namespace tr
