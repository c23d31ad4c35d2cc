// Bursts of random input never answer the quit question: a random tap, key or pad button there
// could end the run with "quit". A burst running when the question comes up ends (what it held is
// let go) and none starts while the question shows.
#include <gtest/gtest.h>

#include <deque>

#include "autopilot/InputBursts.h"
#include "fixtures/TestWorld.h"
#include "platform/input/Input.h"

namespace tr {
namespace {

using test::TestWorld;

TEST(InputBursts, TheQuitQuestionEndsABurstAndStartsNone) {
    TestWorld world;
    // A burst starts at once and presses W (the first key); later draws start nothing.
    std::deque<float> draws = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float later = 0.99f;
    InputBursts bursts(
        [&] {
            if (draws.empty()) return later;
            const float draw = draws.front();
            draws.pop_front();
            return draw;
        },
        1.0f / 60.0f);
    bool quitAsked = false;
    bool running = false;
    world.Script().SetLiveSource([&] { running = bursts.Poll(quitAsked); });
    world.Step();
    ASSERT_TRUE(running);
    EXPECT_TRUE(Input::GetKey(KeyCode::W));

    // Every draw from now on would start a burst and press keys.
    later = 0.0f;
    quitAsked = true;
    for (int frame = 0; frame < 120; ++frame) {
        world.Step();
        EXPECT_FALSE(running) << frame;
    }
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_EQ(bursts.Count(), 1);

    // Answered: the bursts come back.
    quitAsked = false;
    world.Step();
    EXPECT_TRUE(running);
    EXPECT_EQ(bursts.Count(), 2);
}

}  // namespace
}  // namespace tr
