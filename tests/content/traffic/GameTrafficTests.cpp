#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "content/scenes/GameTraffic.h"
#include "content/sounds/SoundBank.h"
#include "content/world/MapGenerator.h"
#include "fixtures/TestWorld.h"
#include "platform/physics/Physics.h"
#include "platform/scene/StateReport.h"
#include "traffic/LaneBezierHandler.h"
#include "traffic/TrafficLaneManager.h"

namespace tr {
namespace {

using test::TestWorld;

/// Every vehicle's lane record, counted, and the highest a placed vehicle sits below its road.
struct Census {
    // Counts lane entries, not cars: a vehicle listed in two lanes counts twice and one dropped
    // from its lane goes missing.
    int records = 0;
    // Stays 0 when nothing sits below its road, because a vehicle above the hit point gives a
    // negative difference.
    float deepestBelowRoad = 0.0f;
};

Census Count(TrafficLaneManager& traffic) {
    Census census;
    for (Road& road : traffic.ActiveMapTrafficData()->RoadData) {
        for (Lane& lane : road.Lanes) {
            // A fatal ASSERT cannot be used in a function that returns a value, so a mismatch is
            // recorded and the tally goes on.
            EXPECT_EQ(lane.TotalActiveAIVehicles, static_cast<int>(lane.ActiveAIVehicles.size()));
            for (const AIVehicleLaneData& record : lane.ActiveAIVehicles) {
                ++census.records;
                const CarData& car = traffic.CarObjects[static_cast<std::size_t>(record.VehicleID)];
                // These records still count towards the population; only the height check passes
                // over them.
                if (record.CalculationMode > 2 || !car.IsOnRoad) continue;
                const Vector3 at = car.VehicleObj->GetTransform().Position();
                // The ray starts 20 above the vehicle and runs 60 down, so it finds road up to 20
                // above or 40 below. Road at 1.0 under a vehicle at 0.8 gives a depth of 0.2.
                const auto ground =
                    Physics::Raycast(at + Vector3{0, 20, 0}, Vector3::Down(), 60.0f, traffic.RoadLayer);
                if (ground)
                    census.deepestBelowRoad = std::max(census.deepestBelowRoad, ground->point.y - at.y);
            }
        }
    }
    return census;
}

TEST(GameTraffic, EachMapFillsToItsPopulationAndKeepsItWhileThePlayerRides) {
    TestWorld world;
    std::array<MapSceneBuilder::BuiltMap, 2> maps;
    for (int m = 0; m < 2; ++m) {
        maps[static_cast<std::size_t>(m)] =
            MapSceneBuilder::Build(world.GetScene(), MapGenerator::Generate(m, MapGenerator::DefaultSeed(m)));
        ASSERT_TRUE(maps[static_cast<std::size_t>(m)].NetworkValid);
    }
    maps[1].Root->SetActive(false);
    TrafficLaneManager& traffic = AddTraffic(world.GetScene(), maps, std::make_shared<SoundBank>());
    ASSERT_EQ(traffic.TrafficData.size(), 2u);
    EXPECT_EQ(traffic.CarTemplates.size(), 5u);
    EXPECT_EQ(traffic.SparkPool.size(), 5u);

    const int populations[] = {100, 300};
    for (int m = 0; m < 2; ++m) {
        traffic.DespawnAllTraffic();
        maps[0].Root->SetActive(m == 0);
        maps[1].Root->SetActive(m == 1);
        traffic.SetActiveMap(m);
        const Vector3 spawn = maps[static_cast<std::size_t>(m)].SpawnPoint->GetTransform().Position();
        traffic.CachedPlayerPosition = spawn;
        // The game manager's fill: attempts until the population stands (bounded there).
        int attempts = 0;
        // If spawning stalls, the attempt cap ends the loop and the population check reports the
        // shortfall.
        while (traffic.TotalAIVehicles < populations[m] && attempts < 100000) {
            traffic.SpawnRandomTrafficVehicle(-1, -1);
            ++attempts;
        }
        EXPECT_EQ(traffic.TotalAIVehicles, populations[m])
            << "map " << m << " after " << attempts << " attempts";
        EXPECT_EQ(traffic.CarObjects.size(), static_cast<std::size_t>(populations[m]));
        // The whole-number division comes first: 100 gives 1 * 4 = 4, and 300 gives 3 * 4 = 12.
        EXPECT_EQ(traffic.MaxRaycastsPerFrame, populations[m] / 100 * 4);

        // The player's stand-in rides off from the spawn point along +Z at 15 m/s for 5 s.
        SceneObject& player = world.Create("Player " + std::to_string(m));
        player.GetTransform().SetPosition(spawn);
        traffic.SetActiveVehicle(&player.GetTransform());
        for (int frame = 0; frame < 300; ++frame) {
            player.GetTransform().Translate({0.0f, 0.0f, 0.25f}, Space::World);
            world.Step();
        }
        const Census census = Count(traffic);
        EXPECT_EQ(census.records, populations[m]) << "population constant on map " << m;
        EXPECT_EQ(traffic.TotalAIVehicles, populations[m]);
        EXPECT_LT(census.deepestBelowRoad, 0.3f) << "no placed vehicle below the road on map " << m;

        const StateReport::Json report = StateReport::Collect();
        ASSERT_TRUE(report.contains("traffic"));
        EXPECT_EQ(report["traffic"]["total"], populations[m]);
        // The per-mode counts must add up to the population, so no vehicle is left out of the
        // report or listed under two modes.
        int modes = 0;
        for (const auto& n : report["traffic"]["modes"])
            modes += n.get<int>();
        EXPECT_EQ(modes, populations[m]);
        EXPECT_TRUE(report.contains("raycasts_last_frame"));
    }
}

}  // namespace
}  // namespace tr
