/*
 * Checks that an object hides itself once its set number of seconds has passed in scaled game
 * time. The tests step the world frame by frame and read the object's own active flag, with a few
 * frames of slack around the deadline.
 */
#include <gtest/gtest.h>

#include <limits>

#include "fixtures/TestWorld.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "presentation/DeactivateByTime.h"

namespace tr {
namespace {

using test::TestWorld;

class DeactivateByTimeTest : public ::testing::Test {
protected:
    SceneObject& MakeHint(float seconds) {
        SceneObject& hint = world.Create("Hint");
        hint.AddComponent<DeactivateByTime>().seconds = seconds;
        return hint;
    }

    TestWorld world;  // frames of 1/60 s
};

TEST_F(DeactivateByTimeTest, StaysVisibleForItsSecondsOfGameTimeThenHides) {
    SceneObject& hint = MakeHint(2.0f);
    world.Step(119);
    EXPECT_TRUE(hint.ActiveSelf()) << "1.98 s in";
    world.Step(3);
    EXPECT_FALSE(hint.ActiveSelf());
}

TEST_F(DeactivateByTimeTest, PausedGameKeepsTheObjectVisible) {
    SceneObject& hint = MakeHint(2.0f);
    world.Step(60);
    Time::SetTimeScale(0.0f);
    world.Step(600);
    EXPECT_TRUE(hint.ActiveSelf()) << "ten real seconds of pause count for nothing";
    Time::SetTimeScale(1.0f);
    // 60 frames before the pause and 58 after it make 118, or 1.97 s; four more pass the 120 that
    // 2 s needs.
    world.Step(58);
    EXPECT_TRUE(hint.ActiveSelf());
    world.Step(4);
    EXPECT_FALSE(hint.ActiveSelf());
}

TEST_F(DeactivateByTimeTest, SlowMotionStretchesTheWait) {
    SceneObject& hint = MakeHint(1.0f);
    Time::SetTimeScale(0.5f);
    // At half speed a frame adds 1/120 s, so 110 frames give 0.92 s and 122 give 1.02 s.
    world.Step(110);
    EXPECT_TRUE(hint.ActiveSelf());
    world.Step(12);
    EXPECT_FALSE(hint.ActiveSelf());
}

TEST_F(DeactivateByTimeTest, ZeroNegativeOrNotANumberHidesInTheFirstFrames) {
    // NaN compares false with every number, so a plain "elapsed >= seconds" check would never hide
    // that hint.
    for (float seconds : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SceneObject& hint = MakeHint(seconds);
        world.Step(2);
        EXPECT_FALSE(hint.ActiveSelf()) << seconds;
    }
}

TEST_F(DeactivateByTimeTest, TheTimerStartsWhenTheObjectFirstStarts) {
    SceneObject& hint = world.Create("Hint");
    // Inactive before the component is added, so the 120 frames below, twice the wait, must not
    // count.
    hint.SetActive(false);
    hint.AddComponent<DeactivateByTime>().seconds = 1.0f;
    world.Step(120);
    hint.SetActive(true);
    world.Step(30);
    EXPECT_TRUE(hint.ActiveSelf()) << "the time before it was shown does not count";
    world.Step(35);
    EXPECT_FALSE(hint.ActiveSelf());
}

}  // namespace
}  // namespace tr
