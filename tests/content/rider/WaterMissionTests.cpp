#include <gtest/gtest.h>

#include "../../missions/MissionTest.h"
#include "rider/WaterCollisionHandler.h"

namespace tr::test {
namespace {

class WaterMissionTest : public MissionTest {};

// The real mission manager answers the water handler: a vehicle driven into water during a mission
// goes back to the last checkpoint, and the mission goes on.
TEST_F(WaterMissionTest, AVehicleInWaterDuringAMissionGoesBackToTheLastCheckpoint) {
    MissionTrigger& trigger = AddTrigger(3, {0.0f, 1.0f, -200.0f});
    RideThrough(trigger);
    AcceptAndCountDown();
    PassGate(0);
    auto& water = player->AddComponent<WaterCollisionHandler>();
    SceneObject& pond = world.Create("Pond");
    pond.SetTag("Water");
    pond.GetTransform().SetPosition({60.0f, 1.0f, 5.0f});
    auto& box = pond.AddComponent<BoxCollider>();
    box.SetSize({10.0f, 4.0f, 10.0f});
    box.SetTrigger(true);

    MoveTo({60.0f, 1.0f, 5.0f});
    EXPECT_NEAR((player->GetTransform().Position() - GatePosition(0)).Magnitude(), 0.0f, 1e-3f);
    EXPECT_EQ(missions->State(), MissionState::Running);
    EXPECT_FALSE(water.HasScriptTriggered) << "not written off";
}

}  // namespace
}  // namespace tr::test
