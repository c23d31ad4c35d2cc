/*
 * Builds one generated map, fills it with traffic up to a target count, then picks the busiest
 * long lane leading into a junction. A box standing in for the player blocks that lane near its
 * end, and the camera is placed from the same point and direction. Spawning has to come before the
 * choice of lane, because the choice counts the vehicles on each lane. With `ram` a small
 * component later drives the box backwards.
 */
#include "content/demo/TrafficDemo.h"

#include <algorithm>
#include <array>
#include <memory>

#include "content/scenes/GameTraffic.h"
#include "content/sounds/SoundBank.h"
#include "content/vehicles/VehicleBuild.h"
#include "content/vehicles/VehicleModel.h"
#include "content/world/MapGenerator.h"
#include "content/world/MapLook.h"
#include "content/world/MapSceneBuilder.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "traffic/LaneBezierHandler.h"
#include "traffic/TrafficLaneManager.h"

namespace tr {
namespace {

/// Pushes the stand-in along `direction` at `speed` m/s from `after` seconds on.
class Rammer : public Component {
public:
    Vector3 direction;
    float speed = 14.0f;
    // Counts down in physics steps and goes on below zero, so once the wait is over the push is
    // renewed on each step.
    float after = 8.0f;
    void FixedUpdate() override {
        after -= Time::FixedDeltaTime();
        Rigidbody* body = GetObject().GetComponent<Rigidbody>();
        if (after > 0.0f || !body) return;
        // Only the horizontal velocity is replaced: keeping the vertical part leaves falling to
        // the physics, and setting the rest anew each step makes up for speed lost in collisions.
        const Vector3 v = body->Velocity();
        body->SetVelocity({direction.x * speed, v.y, direction.z * speed});
    }
};

/// The ordinary lane into a junction (at least 120 m long) that holds the most vehicles.
bool FindBusiestApproach(const MapTrafficData& network, JointLaneData& outLane) {
    // Only a larger count replaces this one, so empty lanes never qualify, the first of equals
    // wins, and `outLane` stays untouched when the result is false.
    std::size_t most = 0;
    for (int r = 0; r < network.RoadCount; ++r) {
        const Road& road = network.RoadData[static_cast<std::size_t>(r)];
        if (road.IntersectionID >= 0) continue;
        for (int l = 0; l < road.LaneCount; ++l) {
            const Lane& lane = road.Lanes[static_cast<std::size_t>(l)];
            // The empty test guards the read of the first joint lane just below.
            if (lane.JointLanes.empty() || TrafficLaneManager::LaneLength(lane) < 120.0f) continue;
            const Road& next = network.RoadData[static_cast<std::size_t>(lane.JointLanes[0].RoadID)];
            if (next.IntersectionID < 0 || lane.ActiveAIVehicles.size() <= most) continue;
            most = lane.ActiveAIVehicles.size();
            outLane = {r, l};
        }
    }
    return most > 0;
}

}  // namespace

void BuildTrafficDemo(Scene& scene, int mapIndex, bool ram) {
    mapIndex = mapIndex == 1 ? 1 : 0;
    ApplyMapLook(mapIndex);
    std::array<MapSceneBuilder::BuiltMap, 2> maps;
    maps[static_cast<std::size_t>(mapIndex)] =
        MapSceneBuilder::Build(scene, MapGenerator::Generate(mapIndex, MapGenerator::DefaultSeed(mapIndex)));
    const MapSceneBuilder::BuiltMap& map = maps[static_cast<std::size_t>(mapIndex)];
    SceneObject& sun = scene.Create("Sun");
    sun.GetTransform().SetRotation(Quaternion::Euler(48.0f, -30.0f, 0.0f));
    sun.AddComponent<DirectionalLight>().intensity = 1.0f;

    TrafficLaneManager& traffic = AddTraffic(scene, maps, std::make_shared<SoundBank>());
    traffic.SetActiveMap(mapIndex);
    traffic.CachedPlayerPosition = map.SpawnPoint->GetTransform().Position();
    // Gives up after 1000 failed spawns in a row, so full roads can't keep the loop running; one
    // success sets the count back to 0.
    for (int failed = 0, target = mapIndex == 1 ? 300 : 100;
         traffic.TotalAIVehicles < target && failed < 1000;) {
        const int before = traffic.TotalAIVehicles;
        traffic.SpawnRandomTrafficVehicle(-1, -1);
        failed = traffic.TotalAIVehicles > before ? 0 : failed + 1;
    }
    JointLaneData approach;
    if (!FindBusiestApproach(*traffic.ActiveMapTrafficData(), approach)) return;
    const Lane& lane = traffic.GetLane(approach);
    // The curve takes a fraction, so the 25 m become a share of the lane: a 250 m lane gives 1 -
    // 0.1 = 0.9. The 120 m minimum keeps the result at about 0.79 or more.
    const float standAt = 1.0f - 25.0f / TrafficLaneManager::LaneLength(lane);
    const Vector3 stand = lane.Bezier->GetPosition(standAt, true);
    const Vector3 forward = (lane.Bezier->GetPosition(1.0f, true) - stand).Normalized();

    // The player's stand-in: a heavy box on the lane, 25 m before the junction; the vehicles behind
    // it queue up.
    SceneObject& player = scene.Create("Player Stand-in");
    player.SetLayer(Layers::NameToLayer("Player"));
    // Half of the 1.4 m height is 0.7 m, so lifting the centre by 0.8 m leaves 0.1 m between box
    // and lane.
    player.GetTransform().SetPositionAndRotation(stand + Vector3{0.0f, 0.8f, 0.0f},
                                                 Quaternion::LookRotation(forward));
    player.AddComponent<BoxCollider>().SetSize({1.0f, 1.4f, 2.2f});
    VehicleBuild::Model(player, {{"StandIn", {0.1f, 0.35f, 0.95f}, 0.6f, false}})
        .AddPart(VehicleBuild::Box({1.0f, 1.4f, 2.2f}, Vector3::Zero(), 0));
    VehicleBuild::AttachRenderers(player);
    auto& body = player.AddComponent<Rigidbody>();
    body.SetMass(400.0f);
    // A kinematic body stays put when vehicles touch it; ramming needs a dynamic one that takes a
    // velocity and reacts to hits.
    body.SetKinematic(!ram);
    // With `ram` it holds the queue up first, then backs into it.
    if (ram) player.AddComponent<Rammer>().direction = -forward;
    traffic.SetActiveVehicle(&player.GetTransform());

    SceneObject& cameraObject = scene.Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 55.0f;
    camera.farClipPlane = 3000.0f;
    camera.clear = CameraClear::Sky;
    const Vector3 side = Vector3::Cross(Vector3::Up(), forward).Normalized();
    Transform& view = cameraObject.GetTransform();
    if (ram) {
        // Beside the queue, a few metres from where the stand-in ends up among the knocked
        // vehicles, to read their hazard lights.
        view.SetPosition(stand - forward * 30.0f + side * 7.0f + Vector3{0.0f, 2.5f, 0.0f});
        view.LookAt(stand - forward * 17.0f + Vector3{0.0f, 0.6f, 0.0f});
    } else {
        view.SetPosition(stand - forward * 45.0f + side * 18.0f + Vector3{0.0f, 26.0f, 0.0f});
        view.LookAt(stand + forward * 15.0f);
    }
}

}  // namespace tr
