#pragma once

#include <cstdint>

namespace tr {

/// The engine clock, read by every component. The engine advances it once per frame; the fixed
/// step sets the fixed-step view while FixedUpdate and the physics run.
class Time {
public:
    /// Seconds of game time the current frame covers (scaled; 0 while paused). Inside a fixed step
    /// it reads the fixed delta instead, as the components expect.
    static float DeltaTime();
    /// Seconds of real time the current frame covers, unaffected by the time scale.
    static float UnscaledDeltaTime();
    /// Game time since start-up, seconds (scaled).
    static float GameTime();
    /// Real time since start-up, seconds.
    static float RealtimeSinceStartup();
    /// Game time since the current scene was loaded, seconds.
    static float TimeSinceLevelLoad();

    /// Factor from real time to game time: 1 normal, 0 paused. Never negative.
    static float TimeScale();
    static void SetTimeScale(float scale);

    /// Length of one physics step, seconds of game time (default 0.02).
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    /// Longest game time one frame may simulate, seconds (default 0.3333); caps the fixed steps.
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);

    /// True while the platform holds the application paused (a full-screen advert covers it, as
    /// another app would on a phone): game time stands still, whatever the time scale, and real
    /// time goes on.
    static bool ApplicationPaused();

    /// Frames started since start-up.
    static std::int64_t FrameCount();
    /// True while FixedUpdate and the physics step run.
    static bool InFixedStep();

    // --- engine side ---------------------------------------------------------------------------
    /// Resets every clock to start-up values (a fresh engine or a test world).
    static void Reset();
    /// Starts a frame that lasted `unscaledDelta` real seconds: advances the clocks and the frame
    /// count. The scaled delta is min(unscaledDelta, MaximumDeltaTime) × TimeScale, or 0 while the
    /// application is paused.
    static void BeginFrame(float unscaledDelta);
    /// Set by the engine (Engine::SetApplicationPaused); frames begun while set cover no game time.
    static void SetApplicationPaused(bool paused);
    static void BeginFixedStep();
    static void EndFixedStep();
    /// The scene changed: TimeSinceLevelLoad starts again from 0.
    static void MarkLevelLoaded();
    /// Full-precision clocks for the routine scheduler, seconds.
    static double GameTimePrecise();
    static double RealtimePrecise();
};

}  // namespace tr
