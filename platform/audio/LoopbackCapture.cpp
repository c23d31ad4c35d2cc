/*
 * Collects rendered stereo frames up to a cap and converts elapsed time into whole frame counts.
 */
#include "platform/audio/LoopbackCapture.h"

#include <algorithm>
#include <cmath>

namespace tr {

LoopbackCapture::LoopbackCapture(int sampleRate, std::int64_t maxFrames)
    : sampleRate_(sampleRate), maxFrames_(maxFrames > 0 ? maxFrames : std::int64_t{sampleRate} * 120) {}

std::int64_t LoopbackCapture::FramesFor(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) return 0;
    // At 22050 Hz a quarter second is 5512.5 frames, so the first call gives 5512 and the next
    // 5513.
    carry_ += seconds * sampleRate_;
    double whole = std::floor(carry_);
    carry_ -= whole;
    return static_cast<std::int64_t>(whole);
}

void LoopbackCapture::Append(const float* interleaved, std::int64_t frames) {
    std::int64_t held = static_cast<std::int64_t>(frames_.size()) / 2;
    std::int64_t room = std::max<std::int64_t>(0, maxFrames_ - held);
    // The earliest frames win: with a cap of 1000 and 900 held, appending 300 keeps 100 and counts
    // 200 as dropped.
    std::int64_t kept = std::min(frames, room);
    frames_.insert(frames_.end(), interleaved, interleaved + kept * 2);
    dropped_ += frames - kept;
}

std::vector<float> LoopbackCapture::Take() {
    std::vector<float> taken;
    taken.swap(frames_);
    dropped_ = 0;
    return taken;
}

}  // namespace tr
