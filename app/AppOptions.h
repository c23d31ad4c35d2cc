#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tr {

/// What the command line asked for.
struct AppOptions {
    bool headless = false;
    /// Frames to run; 0 runs until the game is closed.
    long long frames = 0;
    /// Fixed frame delta for headless runs, seconds.
    float frameDelta = 1.0f / 60.0f;
    /// Pace headless frames to the wall clock at `frameDelta`.
    bool realtime = false;
    std::uint64_t seed = 1;
    bool seedGiven = false;
    std::string dataDir;
    std::string logLevel = "log";
    /// "ui" builds the platform demo scene, "ads" the advert check page; empty runs the game.
    std::string demo;
    /// Writes a PNG of frame `atFrame` to this file and exits (needs a display).
    std::string screenshot;
    /// Frame the screenshot is taken of, counted from 1.
    long long atFrame = 1;
    /// Wait for the display's refresh between frames.
    bool vsync = true;
    /// Pass measured real frame times to the engine (windowed play) instead of `frameDelta`.
    bool measuredDelta = false;
    /// Base URL of the advert catalogue server for this run (empty: the configured one).
    std::string catalogueUrl;
    /// PEM file of certificate authorities trusted for downloads (empty: the configured one).
    std::string caFile;
    /// Scripted input for a headless run (keys, touches, controllers by frame).
    std::string inputScript;
    /// Records the run (seed, starting data, every frame's delta and input) to this file.
    std::string record;
    /// Plays a recorded run back headless; its options come from the file.
    std::string replay;
    /// Writes the state report (one JSON object) to this file at exit; empty writes none.
    std::string report;
    /// Shows one page on its own ("SCENE:PAGE", the page gallery); empty runs the game.
    std::string showPage;
    /// Size of the window, or of the headless frame, pixels.
    int windowWidth = 1280;
    int windowHeight = 720;
    /// Map whose generated content to describe and exit (--map-stats); -1 runs the game.
    int mapStats = -1;
    /// Runs the world viewer (--viewer) on map `viewerMap` instead of the game.
    bool viewer = false;
    int viewerMap = 0;
    /// Start pose of the viewer's camera, "x,y,z,yaw,pitch" (empty: over the spawn point).
    std::string viewerCamera;
    /// Viewer start-up: lanes shown, physics outlines shown, driving the car.
    bool viewerLanes = false;
    bool viewerPhysics = false;
    bool viewerDrive = false;
    /// The autopilot plays (--autopilot), its choices drawn from `seed`.
    bool autopilot = false;
    /// Map the autopilot rides (--autopilot-map); -1 lets the seed choose.
    int autopilotMap = -1;
    /// The autopilot mixes in bursts of random input (--autopilot-bursts; soak runs).
    bool autopilotBursts = false;
    /// Mission kind the autopilot takes and then ends the run (--autopilot-mission; 0 time
    /// trial, 1 speed check, 2 drift, 3 parkour); -1 plays on.
    int autopilotMission = -1;
    /// The autopilot loses that mission on purpose (--autopilot-lose).
    bool autopilotLose = false;
};

/// Reads "WIDTHxHEIGHT" (each 160 to 7680) into the two sizes; false, leaving them, otherwise.
bool ParseWindowSize(const std::string& text, int& outWidth, int& outHeight);

/// Parses the command line. On bad arguments (or --help) returns nullopt and sets `outExitCode`
/// (non-zero for errors, 0 for help) after printing the message.
std::optional<AppOptions> ParseAppOptions(int argc, const char* const* argv, int& outExitCode);

}  // namespace tr
