// The autopilot's hands: what it holds, taps and steers reaches the game as ordinary key and
// touch events of the poll step.
#include <gtest/gtest.h>

#include <cmath>

#include "autopilot/AutopilotHands.h"
#include "fixtures/TestWorld.h"
#include "platform/input/Input.h"

namespace tr {
namespace {

using test::TestWorld;

TEST(KeyAxisModel, PulsedKeysFollowAPartSteer) {
    // The model of the smoothed axis, fed its own choices for two seconds, averages the target.
    struct Case {
        float target;
    } cases[] = {{0.0f}, {0.3f}, {-0.6f}, {1.0f}};
    for (const Case& c : cases) {
        KeyAxisModel model;
        float sum = 0.0f;
        for (int frame = 0; frame < 120; ++frame) {
            model.Choose(c.target, 1.0f / 60.0f);
            if (frame >= 60) sum += model.value;
        }
        EXPECT_NEAR(sum / 60.0f, c.target, 0.05f) << c.target;
    }
}

TEST(KeyAxisModel, AReversalStartsFromZeroAsTheKeysDo) {
    KeyAxisModel model;
    model.value = 0.8f;
    EXPECT_EQ(model.Choose(-1.0f, 1.0f / 60.0f), -1);
    EXPECT_NEAR(model.value, -0.05f, 1e-4f);  // snapped to 0, then one frame's worth
}

TEST(AutopilotHands, HeldKeysTapsAndTouchesArriveAsDeviceEvents) {
    TestWorld world;
    AutopilotHands hands;
    // Each frame: the hands feed during the poll step, as the autopilot's live source does.
    world.Script().SetLiveSource([&] { hands.Feed(); });

    hands.Hold(KeyCode::W, true);
    hands.Tap(KeyCode::V);
    hands.TapAt({100.0f, 200.0f});
    world.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::V));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 100.0f);

    world.Step();
    EXPECT_TRUE(Input::GetKey(KeyCode::W));  // still held, no second press
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::V));  // a tap lasts one frame
    world.Step();
    EXPECT_EQ(Input::TouchCount(), 0);  // the finger lifted

    hands.ReleaseAll();
    world.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
}

TEST(AutopilotHands, DrivingAnAxisPressesOneKeyOfThePairAtATime) {
    TestWorld world;
    AutopilotHands hands;
    world.Script().SetLiveSource([&] { hands.Feed(); });
    KeyAxisModel steer;
    float sum = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        hands.Drive(steer, KeyCode::D, KeyCode::A, 0.5f, 1.0f / 60.0f);
        world.Step();
        EXPECT_FALSE(Input::GetKey(KeyCode::D) && Input::GetKey(KeyCode::A));
        if (frame >= 60) sum += Input::GetAxis("Horizontal_Extra");
    }
    // The game's own smoothed axis averages what was asked for.
    EXPECT_NEAR(sum / 60.0f, 0.5f, 0.08f);
}

}  // namespace
}  // namespace tr
