#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tr {

/// Wall-clock frame times of a run and their summary: mean, 95th percentile, worst frame and
/// frames per second. Keeps every sample (a few bytes a frame) so that the percentile is exact.
class FrameTimeStats {
public:
    struct Summary {
        std::size_t frames = 0;
        /// Milliseconds.
        double meanMs = 0.0;
        double p95Ms = 0.0;
        double maxMs = 0.0;
        /// Frames per second over the measured time (1000 / mean), 0 with no frames.
        double fps = 0.0;
    };

    /// Records one frame of `milliseconds` (negative or non-finite values are dropped).
    void Add(double milliseconds);
    void Clear() { samples_.clear(); }
    std::size_t Count() const { return samples_.size(); }
    /// The summary of the frames recorded; all zero when there are none. The percentile is the
    /// nearest-rank one: the smallest time that at least 95 % of the frames do not exceed.
    Summary Summarise() const;
    /// "mean 12.34 ms, p95 15.67 ms, max 20.01 ms, 81.0 fps over 600 frames".
    static std::string Describe(const Summary& summary);

private:
    std::vector<float> samples_;
};

}  // namespace tr
