/*
 * Turns the command line into an AppOptions value, or into an exit code when the program should
 * stop. ParseAppOptions creates one CLI11 parser and passes it through the Add… helpers, which
 * bind each option to a field by reference and attach its checks. A single parse then fills the
 * fields, and a few values that need a second look are settled afterwards. Fields of options that
 * were not given keep the defaults of AppOptions. Dependencies between options are declared only
 * among the autopilot ones.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <map>
#include <string>

#include "platform/core/Log.h"
#include "tools/pages/PageGallery.h"
#include "tools/viewer/ViewerCameraPose.h"

namespace tr {

// Accepts WIDTHxHEIGHT with a lower-case x and each side from 160 to 7680, limits included. The
// outputs are written only on success, so a caller's defaults survive a refused text.
bool ParseWindowSize(const std::string& text, int& outWidth, int& outHeight) {
    int width = 0, height = 0;
    char separator = 0, rest = 0;
    // The fourth conversion is there to fail: "1024x768" fills three values, while "1024x768p"
    // fills four and "1024" only one, and both are refused. %c does not skip blanks, so a space
    // before the x or after the height is refused as well.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &width, &separator, &height, &rest) != 3) return false;
    if (separator != 'x' || width < 160 || height < 160 || width > 7680 || height > 7680) return false;
    outWidth = width;
    outHeight = height;
    return true;
}

namespace {

/// A file name the game may write: 1 to 4096 bytes (empty when it is one, else why not).
std::string FileName(const std::string& value) {
    // CLI11 reads an empty string from a check as acceptance and any other text as the error to
    // show; the checks below follow the same convention.
    return value.empty() || value.size() > 4096 ? std::string("must be a file name of 1 to 4096 bytes")
                                                : std::string();
}

/// How the run goes: headless or windowed, frames, time step, seed, data folder, logging, demo.
void AddRunOptions(CLI::App& cli, AppOptions& options) {
    cli.add_flag("--headless", options.headless, "Run without a window or audio device");
    cli.add_option("--frames", options.frames, "Stop after this many frames (0: run until closed)")
        ->check([](const std::string& value) {
            // Looks only at the first character, to turn away negative numbers; text that is no
            // number is left to CLI11's conversion into `frames`.
            return !value.empty() && value[0] != '-' ? std::string() : std::string("must be 0 or more");
        });
    cli.add_option("--dt", options.frameDelta, "Fixed frame delta of a headless run, seconds")
        ->check(CLI::Range(0.0001f, 1.0f));
    cli.add_flag("--realtime", options.realtime, "Pace headless frames to the wall clock");
    cli.add_option("--seed", options.seed, "Seed of the random source, for a reproducible run");
    cli.add_option("--data-dir", options.dataDir, "Folder for stored preferences, settings and caches");
    cli.add_option("--log-level", options.logLevel,
                   "Lowest severity printed: log, warning, error, assert, exception")
        ->check([](const std::string& value) {
            // The parsed severity is thrown away; only whether the name is known matters here, and
            // the option keeps what was typed.
            LogSeverity severity{};
            return ParseLogSeverity(value, severity) ? std::string() : "unknown log level '" + value + "'";
        });
    // IsMember without a filter compares exactly, so "Ads" is refused, unlike the mission kinds
    // below, which ignore case.
    cli.add_option("--demo", options.demo,
                   "Run a demo scene instead of the game: ui, ads, missions, rider, traffic, traffic-hit "
                   "(with --map)")
        ->check(CLI::IsMember({"ui", "ads", "missions", "rider", "traffic", "traffic-hit"}));
}

/// Screenshots and the display's refresh.
void AddPictureOptions(CLI::App& cli, AppOptions& options) {
    cli.add_option("--screenshot", options.screenshot, "Write a PNG of one frame to this file, then exit")
        ->check(FileName);
    cli.add_option("--at-frame", options.atFrame, "Frame the screenshot is taken of (from 1)")
        ->check(CLI::Range(1LL, 1000000LL));
    // The leading "!" makes this a negated flag: giving --no-vsync stores false in `vsync`, and
    // leaving it out keeps the default.
    cli.add_flag("!--no-vsync", options.vsync, "Do not wait for the display's refresh");
}

/// Downloads, scripted and recorded input, the state report.
void AddInputAndReportOptions(CLI::App& cli, AppOptions& options) {
    cli.add_option("--catalogue-url", options.catalogueUrl,
                   "Base URL of the advert catalogue server (https://host[:port]) for this run")
        ->check([](const std::string& value) {
            // With position 0, rfind can match only at the very start, which makes this a prefix
            // test. Host and port are not examined.
            return value.rfind("https://", 0) == 0 || value.rfind("http://", 0) == 0
                       ? std::string()
                       : std::string("must start with https://");
        });
    // Files to be read must exist when the command line is parsed; files to be written get only
    // the FileName check, so a folder that does not exist goes unnoticed here.
    cli.add_option("--ca-file", options.caFile, "PEM file of certificate authorities trusted for downloads")
        ->check(CLI::ExistingFile);
    cli.add_option("--input-script", options.inputScript, "Scripted input for a headless run")
        ->check(CLI::ExistingFile);
    cli.add_option("--record", options.record,
                   "Record the run (seed, starting data, frame deltas, every input event) to this file")
        ->check(FileName);
    cli.add_option("--replay", options.replay, "Play a recorded run back headless, to the same end state")
        ->check(CLI::ExistingFile);
    cli.add_option("--report", options.report,
                   "Write the state report (one JSON object) to this file at exit")
        ->check(FileName);
}

/// Single pages, the window size, the map figures and the world viewer.
void AddToolOptions(CLI::App& cli, AppOptions& options, std::string& windowSize) {
    // Parse serves only as a test here: its scene and page are discarded and the option keeps the
    // raw text. --viewer-camera below works the same way.
    cli.add_option("--show-page", options.showPage,
                   "Show one page on its own, SCENE:PAGE as the state report names it (e.g. 1:Pause)")
        ->check([](const std::string& value) {
            int scene = 0;
            std::string page, error;
            return PageGallery::Parse(value, scene, page, error) ? std::string() : error;
        });
    // Goes to a separate string because one text fills two fields; ParseAppOptions splits it after
    // the parse.
    cli.add_option("--window-size", windowSize, "Window (or headless frame) size in pixels, e.g. 1024x768")
        ->check([](const std::string& value) {
            int width = 0, height = 0;
            return ParseWindowSize(value, width, height)
                       ? std::string()
                       : std::string("must be WIDTHxHEIGHT, each 160 to 7680");
        });
    cli.add_option(
           "--map-stats", options.mapStats,
           "Print the figures of generated map N (roads, lanes, capacity, missions, build time) and exit")
        ->check(CLI::Range(0, 1));
    cli.add_flag("--viewer", options.viewer,
                 "Run the world viewer: fly over a map or drive the test car (C), lanes (L), physics (P)");
    cli.add_option("--map", options.viewerMap, "Map the world viewer shows (0 or 1)")
        ->check(CLI::Range(0, 1));
    cli.add_option("--viewer-camera", options.viewerCamera,
                   "Start pose of the viewer's camera: x,y,z,yaw,pitch (metres, degrees; pitch down)")
        ->check([](const std::string& value) {
            ViewerCameraPose pose;
            std::string error;
            return ViewerCameraPose::Parse(value, pose, error) ? std::string() : error;
        });
    cli.add_flag("--viewer-lanes", options.viewerLanes, "Start the viewer with the lanes shown (L)");
    cli.add_flag("--viewer-physics", options.viewerPhysics,
                 "Start the viewer with the physics outlines shown (P)");
    cli.add_flag("--viewer-drive", options.viewerDrive,
                 "Start the viewer driving the test car, put down below the camera (C)");
}

/// The autopilot.
void AddAutopilotOptions(CLI::App& cli, AppOptions& options) {
    // The pointer is kept so that --autopilot-mission can name this flag as its requirement.
    CLI::Option* autopilot =
        cli.add_flag("--autopilot", options.autopilot,
                     "Let the autopilot play (headless or in the window); its choices come from --seed");
    cli.add_option("--autopilot-map", options.autopilotMap,
                   "Map the autopilot rides (0 or 1; default: by seed)")
        ->check(CLI::Range(0, 1));
    cli.add_flag(
        "--autopilot-bursts", options.autopilotBursts,
        "The autopilot mixes in bursts of random keys, pad, pointer, focus loss and pause (soak runs)");
    static const std::map<std::string, int> kKinds = {
        {"timetrial", 0}, {"speedcheck", 1}, {"drift", 2}, {"parkour", 3}};
    // The transformer replaces the name by its number before it is stored: "Drift" matches "drift"
    // and `autopilotMission` becomes 2. The numbers themselves are accepted too, and anything else
    // is an error. Keep the map in step with the code that reads this number.
    CLI::Option* mission =
        cli.add_option("--autopilot-mission", options.autopilotMission,
                       "The autopilot takes the nearest mission of this kind by road (timetrial, speedcheck, "
                       "drift, parkour) and the run ends once it is decided")
            ->transform(CLI::CheckedTransformer(kKinds, CLI::ignore_case))
            ->needs(autopilot);
    // The requirements chain: this flag needs --autopilot-mission, which in turn needs
    // --autopilot, so leaving out either one ends in a parse error.
    cli.add_flag("--autopilot-lose", options.autopilotLose,
                 "With --autopilot-mission: lose it as a player would (stop short of the last gate, "
                 "ride the speed check slow, no slides, leave the parkour course)")
        ->needs(mission);
}

}  // namespace

// An empty result means the program should end with `outExitCode`, which is set on both paths; an
// empty result with code 0 is a normal end, as after --help.
std::optional<AppOptions> ParseAppOptions(int argc, const char* const* argv, int& outExitCode) {
    AppOptions options;
    CLI::App cli{"Torus Rider: an open-world motorbike game on a map that wraps at its edges", "torusrider"};
    // Declared here because the parser keeps a reference to it; like `options`, it has to live
    // until the parse is done.
    std::string windowSize;
    AddRunOptions(cli, options);
    AddPictureOptions(cli, options);
    AddInputAndReportOptions(cli, options);
    AddToolOptions(cli, options, windowSize);
    AddAutopilotOptions(cli, options);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports --help through the same exception type. exit() prints the help or the
        // error message and returns the matching code: 0 for help, non-zero for an error.
        outExitCode = cli.exit(error);
        return std::nullopt;
    }
    // The seed's value alone cannot tell a typed number from an equal default, so the option's
    // count is recorded.
    options.seedGiven = cli.count("--seed") > 0;
    // The result can be ignored because the option's check already accepted this text; an empty
    // string means the option was not given, and the default size stays.
    if (!windowSize.empty()) ParseWindowSize(windowSize, options.windowWidth, options.windowHeight);
    outExitCode = 0;
    return options;
}

}  // namespace tr
