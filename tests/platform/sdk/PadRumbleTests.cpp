/*
 * Checks that a vibration call becomes one rumble request for the plugged-in pad, and leaves no
 * request when no pad is there.
 */
#include <gtest/gtest.h>

#include "fixtures/TestWorld.h"
#include "platform/input/InputFeed.h"
#include "platform/sdk/DesktopNativeHelper.h"

namespace tr {
namespace {

TEST(PadRumble, DesktopVibrationRumblesTheConnectedPadAndNothingWithoutOne) {
    test::TestWorld world;
    DesktopNativeHelper helper;
    helper.VibrationDoVibrate(250, 255);
    EXPECT_TRUE(InputFeed::TakeRumbleRequests().empty());

    world.Backend().Script().PlugController(7, "Xbox Wireless Controller");
    world.Step();
    helper.VibrationDoVibrate(250, 255);
    auto requests = InputFeed::TakeRumbleRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].deviceId, 7);
    // The duration goes in as milliseconds and comes out as seconds: 250 becomes 0.25.
    EXPECT_FLOAT_EQ(requests[0].seconds, 0.25f);
    EXPECT_GT(requests[0].lowFrequency, 0.9f);
}

}  // namespace
}  // namespace tr
