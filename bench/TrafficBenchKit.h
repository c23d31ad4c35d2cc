#pragma once

// Shared set-up of the traffic benchmarks and the soak run: map 1 with its lane network and the
// traffic fleet, a player stand-in that rides along the lanes, and a timer round the traffic
// manager's own frame and physics-step work.

#include <chrono>
#include <memory>
#include <vector>

#include "content/sounds/SoundBank.h"
#include "content/vehicles/TrafficVehicleCatalog.h"
#include "content/world/MapGenerator.h"
#include "content/world/MapSceneBuilder.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "traffic/LaneBezierHandler.h"
#include "traffic/TrafficLaneManager.h"

namespace tr::bench {

/// Rides the player's stand-in along the lanes at `speed`, taking the first joint lane at each
/// lane's end (the way a rider follows the road).
class LaneRider : public Component {
public:
    TrafficLaneManager* traffic = nullptr;
    JointLaneData at{0, 0};
    float progress = 0.0f;
    float speed = 15.0f;

    void Update() override {
        Lane& lane = traffic->GetLane(at);
        const float length = TrafficLaneManager::LaneLength(lane);
        progress += length > 0.0f ? speed * Time::DeltaTime() / length : 1.0f;
        if (progress >= 1.0f && lane.JointLaneCount > 0) {
            at = lane.JointLanes.front();
            progress = 0.0f;
        }
        const Lane& now = traffic->GetLane(at);
        GetTransform().SetPosition(now.Bezier->GetPosition(std::min(progress, 1.0f), true) +
                                   Vector3{0, 0.5f, 0});
    }
};

/// Runs the (disabled) traffic manager's frame and physics-step work itself and adds up the time.
class TrafficTimer : public Component {
public:
    TrafficLaneManager* traffic = nullptr;
    double seconds = 0.0;

    void Update() override {
        Timed([this] { traffic->Update(); });
    }
    void FixedUpdate() override {
        Timed([this] { traffic->FixedUpdate(); });
    }

private:
    template <typename Work>
    void Timed(Work work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

/// Map 1 with `vehicles` traffic vehicles and the rider on an ordinary lane near the spawn point.
struct MapTraffic {
    Engine engine;
    HeadlessBackend backend;
    TrafficLaneManager* traffic = nullptr;
    TrafficTimer* timer = nullptr;
    LaneRider* rider = nullptr;
    int fillAttempts = 0;

    explicit MapTraffic(int vehicles, int mapIndex = 1) {
        engine.SetBackend(&backend);
        Scene& scene = engine.GetScene();
        const MapBlueprint blueprint = MapGenerator::Generate(mapIndex, MapGenerator::DefaultSeed(mapIndex));
        MapSceneBuilder::BuiltMap built = MapSceneBuilder::Build(scene, blueprint);
        SceneObject& object = scene.Create("TrafficLaneManager");
        object.SetActive(false);
        traffic = &object.AddComponent<TrafficLaneManager>();
        std::vector<MapTrafficData> networks(static_cast<std::size_t>(mapIndex + 1));
        networks[static_cast<std::size_t>(mapIndex)] = built.Network;
        traffic->SetTrafficData(std::move(networks));
        traffic->CarTemplates = TrafficVehicleCatalog::Build(std::make_shared<SoundBank>());
        traffic->RoadLayer = Layers::GetMask({"Road"});
        traffic->PlayerLayer = Layers::GetMask({"Player"});
        traffic->AILayer = Layers::GetMask({"AI"});
        traffic->DynamicAILayer = Layers::GetMask({"DynamicAI"});
        object.SetActive(true);
        traffic->SetEnabled(false);  // the timer runs its work
        traffic->SetActiveMap(mapIndex);
        const Vector3 spawn = built.SpawnPoint->GetTransform().Position();
        traffic->CachedPlayerPosition = spawn;
        // The fill as the game runs it, bounded the same way.
        int failedInRow = 0;
        while (traffic->TotalAIVehicles < vehicles && failedInRow < 100000) {
            const int before = traffic->TotalAIVehicles;
            traffic->SpawnRandomTrafficVehicle(-1, -1);
            ++fillAttempts;
            failedInRow = traffic->TotalAIVehicles > before ? 0 : failedInRow + 1;
        }

        SceneObject& player = scene.Create("Player");
        player.SetLayer(Layers::NameToLayer("Player"));
        rider = &player.AddComponent<LaneRider>();
        rider->traffic = traffic;
        rider->at = NearestOrdinaryLane(*traffic->ActiveMapTrafficData(), spawn);
        traffic->SetActiveVehicle(&player.GetTransform());
        SceneObject& timing = scene.Create("TrafficTimer");
        timer = &timing.AddComponent<TrafficTimer>();
        timer->traffic = traffic;
    }

    static JointLaneData NearestOrdinaryLane(const MapTrafficData& network, const Vector3& near) {
        JointLaneData best{0, 0};
        float bestD2 = 1e30f;
        for (int r = 0; r < network.RoadCount; ++r) {
            const Road& road = network.RoadData[static_cast<std::size_t>(r)];
            if (road.IntersectionID >= 0) continue;
            for (int l = 0; l < road.LaneCount; ++l) {
                const float d2 =
                    (road.Lanes[static_cast<std::size_t>(l)].Bezier->GetPosition(0.0f, true) - near)
                        .SqrMagnitude();
                if (d2 < bestD2) {
                    bestD2 = d2;
                    best = {r, l};
                }
            }
        }
        return best;
    }
};

}  // namespace tr::bench
