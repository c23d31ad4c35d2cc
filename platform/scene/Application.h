#pragma once

namespace tr {

/// Device-wide settings the game asks for and the request to quit. The values belong to the
/// running engine; the frame loop and the backend read them.
class Application {
public:
    /// Frames per second the loop aims for; -1 leaves the pace to the platform.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    /// The screen never dims or sleeps while the game runs.
    static bool NeverSleep();
    static void SetNeverSleep(bool neverSleep);
    /// The game keeps running while its window is in the background.
    static bool RunInBackground();
    static void SetRunInBackground(bool run);
    /// Ends the run after the current frame (nothing without an engine).
    static void Quit();
};

}  // namespace tr
