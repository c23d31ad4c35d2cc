/*
 * Collects the state report three times as a world fills up: with no managers, with an idle
 * mission manager, and with a mission on offer. It checks that absent parts read as null, zero or
 * "None" and that an offered mission shows its trigger's data.
 */
#include <gtest/gtest.h>

#include "content/report/MissionReport.h"
#include "fixtures/TestWorld.h"
#include "missions/MissionManager.h"
#include "missions/MissionTrigger.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/StateReport.h"
#include "riding/FuelManager.h"

namespace tr::test {
namespace {

TEST(MissionReportTest, ReportsTheMissionTheTankAndTheSiren) {
    TestWorld world;
    // Adds the mission fields to the shared report, so it has to come before the first Collect.
    AddMissionReportFields();
    nlohmann::json report = StateReport::Collect();
    EXPECT_TRUE(report["mission"].is_null()) << "no mission manager, no mission";
    EXPECT_EQ(report["missions_won"], 0);
    EXPECT_TRUE(report["fuel"].is_null());
    EXPECT_EQ(report["siren"], "None");

    world.Create("Fuel").AddComponent<FuelManager>().SetFuel(3.5f);
    MissionManager& missions = world.Create("Missions").AddComponent<MissionManager>();
    SceneObject& point = world.Create("Point");
    MissionTrigger& trigger = point.AddComponent<MissionTrigger>();
    trigger.missionType = 0;
    trigger.missionName = "Ring Road Time Trial";
    trigger.seconds = 90.0f;
    trigger.checkpoints = 4;
    world.Step();
    // The manager and a trigger exist by now, so null here means that no mission has been opened.
    EXPECT_TRUE(StateReport::Collect()["mission"].is_null()) << "idle";
    missions.OpenMissionInfo(trigger);
    // The totals are set by hand while the mission is still only offered; 90 seconds print as one
    // minute and thirty, "01:30".
    missions.totalTime = 90.0f;
    missions.totalCheckpoint = 4;
    report = StateReport::Collect();
    EXPECT_EQ(report["fuel"], (nlohmann::json{{"remaining", 3.5f}, {"max", 5.0f}}));
    // A reference into report, so report must not be collected again while it is in use.
    const nlohmann::json& mission = report["mission"];
    EXPECT_EQ(mission["kind"], "Time Trails");
    EXPECT_EQ(mission["name"], "Ring Road Time Trial");
    EXPECT_EQ(mission["state"], "offered");
    EXPECT_EQ(mission["clock"], "01:30");
    EXPECT_EQ(mission["checkpoints"], (nlohmann::json{{"passed", 0}, {"total", 4}}));
    EXPECT_TRUE(mission["score"].is_null()) << "only drift missions score";
}

}  // namespace
}  // namespace tr::test
