/*
 * Sets up a scene with both maps and a camera flown by keys, and draws the traffic lanes as lines
 * on request. BuildScene makes the world first and then hangs the viewer on the camera object,
 * with a pointer to the chosen map's network. From then on Update turns and moves the camera and
 * calls DrawLanes last, so that the lanes are picked by the new position.
 */
#include "content/world/WorldViewer.h"

#include <array>
#include <memory>

#include "content/world/MapSceneBuilder.h"
#include "content/world/WorldConstants.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Scene.h"

namespace tr {

namespace {

/// Keeps the built maps (and their networks) alive as long as the viewer scene.
class WorldHolder : public Component {
public:
    std::array<MapSceneBuilder::BuiltMap, 2> maps;
};

}  // namespace

void WorldViewer::Update() {
    // The first update takes over the aim the camera was given; later ones build the rotation from
    // these two angles alone, with no roll.
    if (!initialised_) {
        const Vector3 angles = GetTransform().EulerAngles();
        heading_ = angles.y;
        // Angles above 180 become negative, so 350 reads as -10; left as it is, the clamp below
        // would turn it into 85.
        pitch_ = angles.x > 180.0f ? angles.x - 360.0f : angles.x;
        initialised_ = true;
    }
    const float dt = Time::UnscaledDeltaTime();
    if (Input::GetKey(KeyCode::LeftArrow)) heading_ -= turnSpeed * dt;
    if (Input::GetKey(KeyCode::RightArrow)) heading_ += turnSpeed * dt;
    if (Input::GetKey(KeyCode::UpArrow)) pitch_ -= turnSpeed * dt;
    if (Input::GetKey(KeyCode::DownArrow)) pitch_ += turnSpeed * dt;
    pitch_ = Mathf::Clamp(pitch_, -85.0f, 85.0f);
    const Quaternion rotation = Quaternion::Euler(pitch_, heading_, 0.0f);
    Vector3 move;
    // Keys add up without scaling: W with D gives a length of about 1.41, W with S nothing. E and
    // Q follow the world's up, whatever the pitch.
    if (Input::GetKey(KeyCode::W)) move += rotation * Vector3::Forward();
    if (Input::GetKey(KeyCode::S)) move -= rotation * Vector3::Forward();
    if (Input::GetKey(KeyCode::D)) move += rotation * Vector3::Right();
    if (Input::GetKey(KeyCode::A)) move -= rotation * Vector3::Right();
    if (Input::GetKey(KeyCode::E)) move += Vector3::Up();
    if (Input::GetKey(KeyCode::Q)) move -= Vector3::Up();
    const float speed = flySpeed * (Input::GetKey(KeyCode::LeftShift) ? 10.0f : 1.0f);
    Vector3 position = GetTransform().Position() + move * (speed * dt);
    // The same wrap as the player's vehicle: over an edge, one map size back.
    position.x = static_cast<float>(WrapWorldCoordinate(position.x));
    position.z = static_cast<float>(WrapWorldCoordinate(position.z));
    GetTransform().SetPositionAndRotation(position, rotation);
    if (Input::GetKeyDown(KeyCode::L)) showLanes = !showLanes;
    if (showLanes) DrawLanes();
}

void WorldViewer::DrawLanes() const {
    if (!network) return;
    const Vector3 eye = GetTransform().Position();
    for (const Road& road : network->RoadData) {
        for (const Lane& lane : road.Lanes) {
            const LaneBezierHandler* curve = lane.Bezier.Get();
            // Only the lane's start is measured, so a lane is drawn whole or not at all.
            if (!curve || Vector3::Distance(curve->GetPoint(0), eye) > laneDrawDistance) continue;
            // DontWaitForThisLane decides the colour when both flags are set.
            const Color color = lane.DontWaitForThisLane        ? Color{0.2f, 0.9f, 1.0f}
                                : lane.WaitForClearIntersection ? Color{1.0f, 0.85f, 0.1f}
                                                                : Color{0.2f, 1.0f, 0.3f};
            Vector3 previous = curve->GetPosition(0.0f, true);
            // Eight straight pieces per curve, lifted 0.3 m to stay clear of the road surface.
            for (int s = 1; s <= 8; ++s) {
                const Vector3 next = curve->GetPosition(static_cast<float>(s) / 8.0f, true);
                DebugLines::Draw(previous + Vector3{0, 0.3f, 0}, next + Vector3{0, 0.3f, 0}, color);
                previous = next;
            }
        }
    }
}

void WorldViewer::BuildScene(Scene& scene, int mapIndex) {
    // Any index but 1 becomes 0, so that one root ends up active and the lookup in the maps stays
    // in range.
    mapIndex = mapIndex == 1 ? 1 : 0;
    RenderSettings& look = RenderSettings::Current();
    look.fog = true;
    look.fogStartDistance = 300.0f;
    look.fogEndDistance = 1800.0f;
    look.fogColor = {0.70f, 0.78f, 0.86f, 1.0f};
    look.ambientColor = {0.42f, 0.44f, 0.48f, 1.0f};

    SceneObject& holder = scene.Create("World");
    auto& world = holder.AddComponent<WorldHolder>();
    world.maps = MapSceneBuilder::BuildWorld(scene);
    world.maps[0].Root->SetActive(mapIndex == 0);
    world.maps[1].Root->SetActive(mapIndex == 1);

    SceneObject& sun = scene.Create("Sun");
    sun.GetTransform().SetRotation(Quaternion::Euler(50.0f, -35.0f, 0.0f));
    auto& light = sun.AddComponent<DirectionalLight>();
    light.color = {1.0f, 0.96f, 0.88f, 1.0f};

    const MapSceneBuilder::BuiltMap& map = world.maps[static_cast<std::size_t>(mapIndex)];
    const Vector3 spawn = map.SpawnPoint->GetTransform().Position();
    const Vector3 back = map.SpawnPoint->GetTransform().Forward() * -160.0f;
    SceneObject& eye = scene.Create("Main Camera");
    eye.SetTag("MainCamera");
    eye.GetTransform().SetPosition(spawn + back + Vector3{0.0f, 90.0f, 0.0f});
    eye.GetTransform().LookAt(spawn + map.SpawnPoint->GetTransform().Forward() * 120.0f);
    auto& camera = eye.AddComponent<Camera>();
    camera.fieldOfView = 60.0f;
    camera.nearClipPlane = 0.5f;
    // Past the fog's end at 1800 m, so the far cut falls where the fog is already full.
    camera.farClipPlane = 2500.0f;
    auto& viewer = eye.AddComponent<WorldViewer>();
    // Points into the array held by WorldHolder. The map above has to stay a reference: a local
    // copy would be gone when this function returns.
    viewer.network = &map.Network;
}

}  // namespace tr
