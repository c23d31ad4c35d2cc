/*
 * Collects frame times as floats and, on request, sorts a copy to derive the mean, percentile,
 * maximum and frame rate. Nothing is cached between calls, so recording a frame stays a plain
 * append and a summary costs a copy and a sort.
 */
#include "platform/core/FrameTimeStats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace tr {

void FrameTimeStats::Add(double milliseconds) {
    if (!std::isfinite(milliseconds) || milliseconds < 0.0) return;
    samples_.push_back(static_cast<float>(milliseconds));
}

FrameTimeStats::Summary FrameTimeStats::Summarise() const {
    Summary summary;
    summary.frames = samples_.size();
    if (samples_.empty()) return summary;
    std::vector<float> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    double total = 0.0;
    for (float ms : sorted)
        total += ms;
    summary.meanMs = total / static_cast<double>(sorted.size());
    // Nearest rank: ceil(0.95 n), counted from 1.
    const auto rank = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(sorted.size())));
    // For 30 samples the rank is ceil(28.5) = 29, so index 28 is read. The clamp keeps the index
    // inside the vector.
    summary.p95Ms = sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
    summary.maxMs = sorted.back();
    summary.fps = summary.meanMs > 0.0 ? 1000.0 / summary.meanMs : 0.0;
    return summary;
}

std::string FrameTimeStats::Describe(const Summary& summary) {
    return fmt::format("mean {:.2f} ms, p95 {:.2f} ms, max {:.2f} ms, {:.1f} fps over {} frames",
                       summary.meanMs, summary.p95Ms, summary.maxMs, summary.fps, summary.frames);
}

}  // namespace tr
