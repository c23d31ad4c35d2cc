#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/FrameLoop.h"
#include "app/RecordingFile.h"
#include "platform/input/InputFeed.h"

namespace tr {

/// Recorded play for one run of the game: `--record FILE` keeps everything a replay needs (seed,
/// first scene, the data folder's starting files, every frame's delta, screen and input events as
/// the input layer applied them); `--replay FILE` plays such a file back headless, from a fresh data
/// folder holding the recorded starting files, so the run ends in the same state.
///
/// Answers from other threads are made to come on fixed frames in both runs: the SDK workers run
/// on the stepped clock, moved by the recorded frame deltas, and the network is off (every request
/// fails at once), since a download's answer and its moment cannot be repeated.
///
/// Use: Prepare before the data folder is opened, Attach once the backend exists, pass DeltaHook to
/// the frame loop, Finish after the preference store is closed.
class RunRecording {
public:
    RunRecording();
    ~RunRecording();
    RunRecording(const RunRecording&) = delete;
    RunRecording& operator=(const RunRecording&) = delete;

    /// Reads the replay (and sets the run's options from it, its data folder included) or takes the
    /// recording's starting state. False, having printed why, when the run cannot go ahead.
    bool Prepare(AppOptions& options);
    /// Installs the input tap and the deterministic clocks; nothing without --record or --replay.
    void Attach();
    /// The frame delta hook of the run; null without --record or --replay.
    FrameDeltaHook* DeltaHook();
    /// Writes the recording, or removes a replay's own data folder. False, having printed why, when
    /// the recording could not be written.
    bool Finish();

    bool Active() const;

private:
    class Recorder;
    class Replayer;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<Replayer> replayer_;
    std::uint64_t seed_ = 1;
};

/// Reads a recording file (at most Recording::kMaxBytes). False with `error` naming what is wrong.
bool LoadRecording(const std::filesystem::path& path, Recording& out, std::string& error);

}  // namespace tr
