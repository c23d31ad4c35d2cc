#pragma once

#include <memory>
#include <string>
#include <vector>

#include "LaneTestKit.h"
#include "fixtures/TestWorld.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Settings.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/Layers.h"
#include "traffic/TrafficLaneManager.h"
#include "traffic/VehicleRefData.h"

namespace tr::test {

/// A clip of `seconds` of a quiet tone, named `name`.
inline std::shared_ptr<const AudioClip> TestClip(const std::string& name, float seconds = 0.5f) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * 8000.0f), 0.1f);
    return AudioClip::Create(name, 1, 8000, samples);
}

/// A bare traffic vehicle: a kinematic box body on the "AI" layer with one wheel, a horn and both
/// light sets, named by VehicleRefData.
inline Recipe TestVehicleRecipe() {
    Recipe recipe;
    recipe.name = "TestCar";
    recipe.build = [](SceneObject& root) {
        Scene& scene = root.GetScene();
        root.SetLayer(Layers::NameToLayer("AI"));
        SceneObject& collider = scene.Create("Collider", &root.GetTransform());
        collider.SetLayer(Layers::NameToLayer("AI"));
        collider.AddComponent<BoxCollider>().SetSize({1.8f, 1.4f, 4.2f});
        auto& body = root.AddComponent<Rigidbody>();
        body.SetMass(1200.0f);
        body.SetKinematic(true);
        body.SetUseGravity(false);
        auto& refs = root.AddComponent<VehicleRefData>();
        SceneObject& wheel = scene.Create("Wheel", &root.GetTransform());
        refs.Wheels.emplace_back(&wheel);
        SceneObject& horn = scene.Create("Horn", &root.GetTransform());
        auto& source = horn.AddComponent<AudioSource>();
        source.SetClip(TestClip("Horn"));
        refs.HornAudio = &source;
        refs.ColliderObj = &collider;
        refs.Rigidbody = &body;
        SceneObject& off = scene.Create("HazardLightsOff", &root.GetTransform());
        SceneObject& on = scene.Create("HazardLightsOn", &root.GetTransform());
        on.GetTransform().SetLocalPosition({0.0f, -10000.0f, 0.0f});
        refs.HazardLightsOff = &off;
        refs.HazardLightsOn = &on;
    };
    return recipe;
}

inline Recipe TestSparkRecipe() {
    Recipe recipe;
    recipe.name = "Spark";
    recipe.build = [](SceneObject& root) {
        auto& emitter = root.AddComponent<ParticleEmitter>();
        emitter.playOnAwake = false;
        emitter.emissionRate = 0.0f;
        emitter.maxParticles = 8;
    };
    return recipe;
}

/// A traffic manager over `network` (map 0) with the test vehicle and spark, the standard layer
/// masks and impact clips, and a player stand-in object far from every lane.
struct TrafficScene {
    TestWorld& world;
    TrafficLaneManager* manager = nullptr;
    SceneObject* player = nullptr;
    AudioSource* hitSource = nullptr;

    TrafficScene(TestWorld& testWorld, MapTrafficData network, int graphicsTier = 1) : world(testWorld) {
        Settings::SetInt("graphics.tier", graphicsTier);
        player = &world.Create("Player");
        player->SetLayer(Layers::NameToLayer("Player"));
        player->GetTransform().SetPosition({0.0f, 0.0f, -5000.0f});
        SceneObject& object = world.Create("TrafficLaneManager");
        object.SetActive(false);
        manager = &object.AddComponent<TrafficLaneManager>();
        std::vector<MapTrafficData> networks;
        networks.push_back(std::move(network));
        manager->SetTrafficData(std::move(networks));
        manager->CarTemplates = {TestVehicleRecipe()};
        manager->HitParticle = TestSparkRecipe();
        manager->RoadLayer = Layers::GetMask({"Road"});
        manager->PlayerLayer = Layers::GetMask({"Player"});
        manager->AILayer = Layers::GetMask({"AI"});
        manager->DynamicAILayer = Layers::GetMask({"DynamicAI"});
        SceneObject& hit = world.Create("HitSource");
        hitSource = &hit.AddComponent<AudioSource>();
        manager->HitSource = hitSource;
        manager->HitSound = TestClip("Heavy");
        manager->SmallHitSound = TestClip("Small");
        object.SetActive(true);
        manager->SetActiveMap(0);
        manager->CachedPlayerPosition = player->GetTransform().Position();
        manager->SetActiveVehicle(&player->GetTransform());
    }

    Lane& LaneAt(int road, int lane) {
        return manager->TrafficData[0]
            .RoadData[static_cast<std::size_t>(road)]
            .Lanes[static_cast<std::size_t>(lane)];
    }
    /// Spawns one vehicle on the lane and puts it at `progress` with `speed`; returns its id.
    int SpawnAt(int road, int lane, float progress, float speed = 1.0f) {
        Lane& target = LaneAt(road, lane);
        const std::size_t before = target.ActiveAIVehicles.size();
        // Spawns are placed at random; try until one lands (the lane is otherwise empty enough).
        for (int attempt = 0; attempt < 200 && target.ActiveAIVehicles.size() == before; ++attempt)
            manager->SpawnRandomTrafficVehicle(road, lane);
        AIVehicleLaneData& record = target.ActiveAIVehicles.back();
        record.VehicleProgress = progress;
        record.VehicleSpeed = speed;
        return record.VehicleID;
    }
    /// The record of vehicle `id`, wherever it is; null when none.
    AIVehicleLaneData* Find(int id, int* outRoad = nullptr, int* outLane = nullptr) {
        MapTrafficData& network = manager->TrafficData[0];
        for (int r = 0; r < network.RoadCount; ++r) {
            for (int l = 0; l < network.RoadData[static_cast<std::size_t>(r)].LaneCount; ++l) {
                for (AIVehicleLaneData& record : LaneAt(r, l).ActiveAIVehicles) {
                    if (record.VehicleID != id) continue;
                    if (outRoad) *outRoad = r;
                    if (outLane) *outLane = l;
                    return &record;
                }
            }
        }
        return nullptr;
    }
    void MovePlayer(const Vector3& position) {
        player->GetTransform().SetPosition(position);
        manager->CachedPlayerPosition = position;
    }
};

/// Straight lanes of `length` metres running north side by side (x = 10 m apart), each looping
/// onto itself at its end, on ordinary roads (one road per lane).
inline MapTrafficData MakeStraightLanes(TestWorld& world, int count, float length) {
    MapTrafficData network;
    network.RoadData.resize(static_cast<std::size_t>(count));
    network.RoadCount = count;
    for (int r = 0; r < count; ++r) {
        SceneObject& roadObject = world.Create("Road " + std::to_string(r));
        network.RoadData[static_cast<std::size_t>(r)].RoadObj = &roadObject;
        const float x = 10.0f * static_cast<float>(r);
        LaneBezierHandler& curve =
            MakeLaneCurve(world, "Lane " + std::to_string(r), {x, 0, 0}, {x, 0, length});
        curve.BakeStoredCurveData();
        AddLane(network, r, curve, {{r, 0}});
    }
    return network;
}

}  // namespace tr::test
