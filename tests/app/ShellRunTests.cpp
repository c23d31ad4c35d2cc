// The game as a player meets it, through the real binary run headless: taps scripted from the
// buttons one run's state report lists, the next run pressing them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace tr {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// note: the JSON value's implicit moves count as throwing for clang-tidy; a run's record is only
// ever built and read inside one test.
struct GameRun {  // NOLINT(bugprone-exception-escape)
    int exitCode = -1;
    std::string output;
    Json report;
};

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Json> ReadLines(const fs::path& file) {
    std::vector<Json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(Json::parse(line));
    return lines;
}

/// Runs the game headless for `frames` frames in `dataDir` with the tap `script`, reading back
/// its state report.
GameRun RunGame(const fs::path& dataDir, long frames, const std::string& script) {
    fs::create_directories(dataDir);
    const fs::path scriptFile = dataDir / "taps.txt";
    const fs::path reportFile = dataDir / "report.json";
    const fs::path log = dataDir / "output.txt";
    std::ofstream(scriptFile) << script;
    fs::remove(reportFile);
    // note: leak checking is off for the child, as in the other runs of the binary: the desktop
    // GL and audio libraries leave runtime allocations the sanitizer cannot name.
    const std::string command = "env ASAN_OPTIONS=detect_leaks=0 '" TR_GAME_BINARY
                                "' --headless --log-level warning"
                                " --frames " +
                                std::to_string(frames) + " --data-dir '" + dataDir.string() +
                                "' --input-script '" + scriptFile.string() + "' --report '" +
                                reportFile.string() + "' > '" + log.string() + "' 2>&1";
    GameRun run;
    const int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = ReadText(log);
    if (fs::exists(reportFile)) run.report = Json::parse(ReadText(reportFile));
    return run;
}

/// The first listed button with `action`; null when the report lists none.
Json FindButton(const Json& report, const std::string& action) {
    for (const Json& button : report.value("buttons", Json::array()))
        if (button["action"] == action) return button;
    return Json();
}

/// A tap at the centre of `button`: down on `frame`, up on the next.
std::string Tap(long frame, const Json& button) {
    const Json& rect = button["rect"];
    const double x = rect[0].get<double>() + rect[2].get<double>() / 2.0;
    const double y = rect[1].get<double>() + rect[3].get<double>() / 2.0;
    std::ostringstream line;
    line << frame << " touch down 0 " << x << ' ' << y << '\n'
         << frame + 1 << " touch up 0 " << x << ' ' << y << '\n';
    return line.str();
}

std::vector<std::string> Actions(const Json& report) {
    std::vector<std::string> actions;
    for (const Json& button : report.value("buttons", Json::array()))
        actions.push_back(button["action"]);
    return actions;
}

/// The report without the frame times, which differ from run to run.
Json WithoutTimes(Json report) {
    report.erase("frame_ms");
    return report;
}

class ShellRunTest : public ::testing::Test {
protected:
    /// Finds, run by run, the taps from the main menu into the game scene's consent page: the
    /// title menu's play button, the first map's card, then the page's two controls.
    static void SetUpTestSuite() {
        root = new fs::path(fs::temp_directory_path() / ("tr_shell_run_" + std::to_string(::getpid())));
        fs::create_directories(*root);
        intoConsent = new std::string;
        GameRun run = RunGame(*root / "discover-1", 60, "");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const Json play = FindButton(run.report, "MenuLogic.OpenMapSelector");
        ASSERT_FALSE(play.is_null()) << run.report.dump(1);
        *intoConsent += Tap(61, play);
        run = RunGame(*root / "discover-2", 90, *intoConsent);
        const Json map = FindButton(run.report, "MenuLogic.LoadLevel(0)");
        ASSERT_FALSE(map.is_null()) << run.report.dump(1);
        *intoConsent += Tap(91, map);
        run = RunGame(*root / "discover-3", kConsentFrame, *intoConsent);
        ASSERT_EQ(run.report["scene"], 1) << run.output;
        ASSERT_EQ(run.report["screens"], Json::array({"AdPersonalisation"}))
            << "the page waits for the answer";
        toggle = new Json(FindButton(run.report, "AdPersonalisationTogglePersonalisation"));
        agree = new Json(FindButton(run.report, "AdPersonalisationContinuePersonalised"));
        ASSERT_FALSE(toggle->is_null()) << run.report.dump(1);
        ASSERT_FALSE(agree->is_null()) << run.report.dump(1);
    }
    static void TearDownTestSuite() {
        fs::remove_all(*root);
        delete root;
        delete intoConsent;
        delete toggle;
        delete agree;
    }

    /// Runs from the consent page (answered by `answer`) into the game: when the level entry's
    /// interstitial covers the screen the run after closes it, so the script ends where the game
    /// waits for the player. Returns the script and the last run.
    static std::pair<std::string, GameRun> PlayInto(const fs::path& folder, const std::string& answer) {
        std::string script = *intoConsent + answer;
        GameRun run = RunGame(folder / "try", kAdvertFrame, script);
        const Json close = FindButton(run.report, "CloseAdvert");
        if (!close.is_null()) script += Tap(kAdvertFrame + 1, close);
        run = RunGame(folder / "final", kEndFrame, script);
        return {script, run};
    }

    /// Frames: the consent page is up, the advert's countdown has ended, the game waits.
    static constexpr long kConsentFrame = 180;
    static constexpr long kAdvertFrame = 800;
    static constexpr long kEndFrame = 900;

    static inline fs::path* root = nullptr;
    static inline std::string* intoConsent = nullptr;
    static inline Json* toggle = nullptr;
    static inline Json* agree = nullptr;
};

// A first run: consent declined, the title menu and the map selector into map 0. The game ends
// on the vehicle choice, with the screens it went through reported to analytics, nothing stored
// for consent, and every advert request non-personalised.
TEST_F(ShellRunTest, AFirstRunDeclinesConsentAndRidesIntoMapZero) {
    const std::string decline = Tap(kConsentFrame + 1, *toggle) + Tap(kConsentFrame + 11, *agree);
    const auto [script, run] = PlayInto(*root / "decline", decline);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Json& report = run.report;
    EXPECT_EQ(report["scene"], 1);
    EXPECT_EQ(report["map"], 0);
    EXPECT_EQ(report["screens"], Json::array({"AdPersonalisation", "Menu", "Loading", "BikeSelect"}));
    EXPECT_EQ(report["paused"], true) << "the vehicle choice pauses the game";
    EXPECT_EQ(report["time_scale"], 0.0);
    EXPECT_TRUE(report["consent"].is_null() || report["consent"] == 0) << report["consent"];
    const std::vector<std::string> actions = Actions(report);
    EXPECT_NE(std::find(actions.begin(), actions.end(), "SelectBike1"), actions.end()) << report.dump(1);

    const fs::path folder = *root / "decline" / "final";
    std::vector<std::string> screens;
    for (const Json& line : ReadLines(folder / "analytics.jsonl"))
        if (line["kind"] == "screen") screens.push_back(line["name"]);
    // The screens' analytics names ("Ad Personalisation", "Main Menu", "Loading", "Bike Selection"),
    // as the analytics wrapper sends them: lower case, spaces as underscores.
    EXPECT_EQ(screens,
              (std::vector<std::string>{"ad_personalisation", "main_menu", "loading", "bike_selection"}));
    bool personalisationEvent = false;
    for (const Json& line : ReadLines(folder / "analytics.jsonl")) {
        if (line["kind"] == "event" && line["name"] == "personalisation") {
            personalisationEvent = true;
            EXPECT_NE(line["parameters"].dump().find("declined_"), std::string::npos) << line.dump();
        }
    }
    EXPECT_TRUE(personalisationEvent);

    int requests = 0;
    for (const Json& line : ReadLines(folder / "ads.jsonl")) {
        if (line["kind"] != "request") continue;
        ++requests;
        EXPECT_EQ(line["parameters"]["npa"], "1") << line.dump();
    }
    EXPECT_GT(requests, 0);

    // The same seed, frame step and taps give the same session, frame times aside.
    const GameRun again = RunGame(*root / "decline" / "again", kEndFrame, script);
    EXPECT_EQ(WithoutTimes(again.report), WithoutTimes(report)) << again.report.dump(1);

    // Escape, the desktop's back key, opens the back screen over the paused vehicle choice.
    const GameRun back = RunGame(*root / "decline" / "back", kEndFrame + 10,
                                 script + std::to_string(kEndFrame + 1) + " key tap Escape\n");
    EXPECT_EQ(back.report["screens"].back(), "Backscreen") << back.report.dump(1);
    EXPECT_FALSE(FindButton(back.report, "BackscreenResume").is_null()) << back.report.dump(1);
}

// In the main menu Escape opens the quit screen, and its resume button closes it again.
TEST_F(ShellRunTest, EscapeOpensTheMenusQuitScreenAndResumeClosesIt) {
    const GameRun open = RunGame(*root / "escape" / "open", 40, "30 key tap Escape\n");
    ASSERT_EQ(open.exitCode, 0) << open.output;
    EXPECT_EQ(open.report["pages"], Json::array({"menuBackground", "menuScreen", "backScreen"}));
    const Json resume = FindButton(open.report, "MenuLogic.ToggleBackScreen");
    ASSERT_FALSE(resume.is_null()) << open.report.dump(1);
    EXPECT_EQ(resume["page"], "backScreen") << "only the quit screen's buttons are on top";
    const GameRun closed = RunGame(*root / "escape" / "closed", 60, "30 key tap Escape\n" + Tap(41, resume));
    EXPECT_EQ(closed.report["pages"], Json::array({"menuBackground", "menuScreen"}));
}

// Consent given: it is stored, later requests are personalised, and the next run shows the
// banner as soon as the main menu starts.
TEST_F(ShellRunTest, OnceConsentIsGivenTheNextRunShowsTheBannerAtTheStart) {
    const auto [script, run] = PlayInto(*root / "agree", Tap(kConsentFrame + 1, *agree));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.report["consent"], 1);
    EXPECT_EQ(run.report["ads"]["personalised"], true);
    const fs::path folder = *root / "agree" / "final";
    const std::size_t firstRunLines = ReadLines(folder / "ads.jsonl").size();

    const GameRun next = RunGame(folder, 240, "");
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(next.report["scene"], 0);
    EXPECT_EQ(next.report["ads"]["banner_visible"], true) << next.report.dump(1);
    const std::vector<Json> lines = ReadLines(folder / "ads.jsonl");
    bool bannerShown = false;
    for (std::size_t i = firstRunLines; i < lines.size(); ++i) {
        if (lines[i]["kind"] == "request") {
            EXPECT_EQ(lines[i]["parameters"]["npa"], "0") << lines[i].dump();
        }
        bannerShown |= lines[i]["kind"] == "show" && lines[i]["name"] == "banner";
    }
    EXPECT_TRUE(bannerShown);
}

}  // namespace
}  // namespace tr
