/*
 * Feeds frame times in milliseconds into FrameTimeStats and compares the summary with values
 * worked out by hand. It also checks that unusable times are dropped on entry, so they never reach
 * the summary or its text form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/FrameTimeStats.h"

namespace tr {
namespace {

TEST(FrameTimeStats, SummarisesMeanNearestRankPercentileWorstAndRate) {
    struct Case {
        std::vector<double> frames;
        double mean, p95, max, fps;
    };
    // For the twenty-frame rows the sum is 18 * 10 + 15 + 40 = 235, so the mean is 11.75. The
    // nearest rank is 0.95 * 20 = 19, which picks 15, and the rate is 1000 divided by the mean.
    const Case cases[] = {
        // No frames: all zero.
        {{}, 0.0, 0.0, 0.0, 0.0},
        // One frame is every statistic.
        {{20.0}, 20.0, 20.0, 20.0, 50.0},
        // Twenty frames: the 95th percentile is the 19th smallest, not the worst.
        {{10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 15, 40},
         11.75,
         15.0,
         40.0,
         1000.0 / 11.75},
        // Order does not matter.
        {{40, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 15, 10, 10, 10, 10, 10, 10, 10, 10},
         11.75,
         15.0,
         40.0,
         1000.0 / 11.75},
    };
    for (const Case& c : cases) {
        FrameTimeStats stats;
        for (double ms : c.frames)
            stats.Add(ms);
        const FrameTimeStats::Summary s = stats.Summarise();
        EXPECT_EQ(s.frames, c.frames.size());
        EXPECT_NEAR(s.meanMs, c.mean, 1e-4);
        EXPECT_NEAR(s.p95Ms, c.p95, 1e-4);
        EXPECT_NEAR(s.maxMs, c.max, 1e-4);
        EXPECT_NEAR(s.fps, c.fps, 1e-3);
    }
}

TEST(FrameTimeStats, DropsTimesThatCannotBeFramesAndDescribesTheRest) {
    FrameTimeStats stats;
    stats.Add(-1.0);
    stats.Add(std::numeric_limits<double>::quiet_NaN());
    stats.Add(std::numeric_limits<double>::infinity());
    stats.Add(8.0);
    // Only the 8 ms frame is left, which gives 1000 / 8 = 125 fps.
    EXPECT_EQ(stats.Count(), 1u);
    EXPECT_EQ(FrameTimeStats::Describe(stats.Summarise()),
              "mean 8.00 ms, p95 8.00 ms, max 8.00 ms, 125.0 fps over 1 frames");
    stats.Clear();
    EXPECT_EQ(stats.Summarise().frames, 0u);
}

}  // namespace
}  // namespace tr
