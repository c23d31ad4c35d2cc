#pragma once

#include <cstdint>
#include <vector>

namespace tr {

/// The buffer a loopback device renders into: stereo float frames, capped so that a capture
/// nobody reads cannot grow without bound. It also turns elapsed seconds into whole frames with
/// the fraction carried over, so a long run renders exactly as many frames as time passed.
class LoopbackCapture {
public:
    /// `sampleRate` in Hz; `maxFrames` kept before further frames are dropped (default two minutes).
    explicit LoopbackCapture(int sampleRate, std::int64_t maxFrames = 0);

    int SampleRate() const { return sampleRate_; }
    /// Whole frames that `seconds` more of real time cover (negative or non-finite counts as 0).
    std::int64_t FramesFor(double seconds);
    /// Appends `frames` interleaved stereo frames; frames beyond the cap are dropped and counted.
    void Append(const float* interleaved, std::int64_t frames);
    /// Hands over the frames collected so far and starts a new capture.
    std::vector<float> Take();
    /// Frames dropped at the cap since the last Take.
    std::int64_t DroppedFrames() const { return dropped_; }

private:
    int sampleRate_;
    std::int64_t maxFrames_;
    double carry_ = 0.0;
    std::vector<float> frames_;
    std::int64_t dropped_ = 0;
};

}  // namespace tr
