#include "content/demo/TrafficDemo.h"

#include <array>
#include <memory>

#include "content/scenes/GameTraffic.h"
#include "content/sounds/SoundBank.h"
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

/// Pushes the stand-in along the lane it stands on, at `speed` m/s, from `after` seconds on.
class Rammer : public Component {
public:
    Vector3 direction;
    float speed = 14.0f;
    float after = 6.0f;
    void FixedUpdate() override {
        after -= Time::FixedDeltaTime();
        Rigidbody* body = GetObject().GetComponent<Rigidbody>();
        if (after > 0.0f || !body) return;
        const Vector3 v = body->Velocity();
        body->SetVelocity({direction.x * speed, v.y, direction.z * speed});
    }
};

/// The first ordinary lane that runs into the junction nearest `near`, and that junction's centre.
bool FindApproach(const MapTrafficData& network, const Vector3& near, JointLaneData& outLane,
                  Vector3& outJunction) {
    float best = 1e30f;
    for (int r = 0; r < network.RoadCount; ++r) {
        const Road& road = network.RoadData[static_cast<std::size_t>(r)];
        if (road.IntersectionID >= 0) continue;
        for (int l = 0; l < road.LaneCount; ++l) {
            const Lane& lane = road.Lanes[static_cast<std::size_t>(l)];
            if (lane.JointLanes.empty()) continue;
            const Road& next = network.RoadData[static_cast<std::size_t>(lane.JointLanes[0].RoadID)];
            if (next.IntersectionID < 0 || TrafficLaneManager::LaneLength(lane) < 120.0f) continue;
            const Vector3 end = lane.Bezier->GetPosition(1.0f, true);
            const float d2 = (end - near).SqrMagnitude();
            if (d2 < best) {
                best = d2;
                outLane = {r, l};
                outJunction = end;
            }
        }
    }
    return best < 1e30f;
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
    JointLaneData approach;
    Vector3 junction;
    if (!FindApproach(map.Network, map.SpawnPoint->GetTransform().Position(), approach, junction)) return;
    const Lane& lane = traffic.GetLane(approach);
    const float standAt = 1.0f - 25.0f / TrafficLaneManager::LaneLength(lane);
    const Vector3 stand = lane.Bezier->GetPosition(standAt, true);
    const Vector3 forward = (lane.Bezier->GetPosition(1.0f, true) - stand).Normalized();

    // The player's stand-in: a heavy box on the lane, 25 m before the junction.
    SceneObject& player = scene.Create("Player Stand-in");
    player.SetLayer(Layers::NameToLayer("Player"));
    player.GetTransform().SetPositionAndRotation(stand + Vector3{0.0f, 0.8f, 0.0f},
                                                 Quaternion::LookRotation(forward));
    player.AddComponent<BoxCollider>().SetSize({1.0f, 1.4f, 2.2f});
    auto& body = player.AddComponent<Rigidbody>();
    body.SetMass(400.0f);
    body.SetKinematic(!ram);
    if (ram) {
        // It starts behind the queue and drives into it.
        player.GetTransform().SetPosition(lane.Bezier->GetPosition(standAt - 0.35f, true) +
                                          Vector3{0, 0.8f, 0});
        player.AddComponent<Rammer>().direction = forward;
    }
    traffic.CachedPlayerPosition = player.GetTransform().Position();
    for (int failed = 0, target = mapIndex == 1 ? 300 : 100;
         traffic.TotalAIVehicles < target && failed < 1000;) {
        const int before = traffic.TotalAIVehicles;
        traffic.SpawnRandomTrafficVehicle(-1, -1);
        failed = traffic.TotalAIVehicles > before ? 0 : failed + 1;
    }
    traffic.SetActiveVehicle(&player.GetTransform());

    SceneObject& cameraObject = scene.Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 55.0f;
    camera.farClipPlane = 3000.0f;
    camera.clear = CameraClear::Sky;
    const Vector3 side = Vector3::Cross(Vector3::Up(), forward).Normalized();
    cameraObject.GetTransform().SetPosition(stand - forward * 45.0f + side * 18.0f +
                                            Vector3{0.0f, 26.0f, 0.0f});
    cameraObject.GetTransform().LookAt(stand + forward * 15.0f);
}

}  // namespace tr
