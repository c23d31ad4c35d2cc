/*
 * Shows a generated map in a scene with a free camera and a test car to drive. Build fills the
 * scene and hands the viewer its network, camera, spawn point and car; Start may then switch to
 * driving. Update reads the input and either moves the flying position or sets the car's controls,
 * and LateUpdate afterwards places the camera, fits the fog to its height and draws the debug
 * lines. Both modes share flyPosition_ and yaw_, so that a switch between them carries on from the
 * current place.
 */
#include "tools/viewer/MapViewer.h"

#include <algorithm>
#include <cmath>

#include "content/vehicles/PlayerVehicleCatalog.h"
#include "content/world/MapGenerator.h"
#include "content/world/MapLook.h"
#include "content/world/MapSceneBuilder.h"
#include "content/world/WorldConstants.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Recipe.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/vehicle/CarController.h"
#include "tools/viewer/LaneDebugLines.h"

namespace tr {
namespace {

/// Lines the debug views may add per frame (the line store keeps 65536).
constexpr std::size_t kLaneLineBudget = 40000;
constexpr std::size_t kPhysicsLineBudget = 24000;

float Axis(KeyCode positive, KeyCode positiveAlt, KeyCode negative, KeyCode negativeAlt) {
    float value = 0.0f;
    if (Input::GetKey(positive) || Input::GetKey(positiveAlt)) value += 1.0f;
    if (Input::GetKey(negative) || Input::GetKey(negativeAlt)) value -= 1.0f;
    return value;
}

/// A stick value with a small dead zone.
float Stick(GamepadAxis axis) {
    const float value = Input::GetGamepadAxis(0, axis);
    return std::fabs(value) < 0.15f ? 0.0f : value;
}

float Wrap(float coordinate) { return static_cast<float>(WrapWorldCoordinate(coordinate)); }

}  // namespace

MapViewer& MapViewer::Build(Scene& scene, const Setup& setup) {
    const int mapIndex = setup.MapIndex == 1 ? 1 : 0;
    if (setup.MapIndex != mapIndex)
        Log::Error("Map viewer: there is no map " + std::to_string(setup.MapIndex) + "; showing map 0");
    ApplyMapLook(mapIndex);

    const MapBlueprint blueprint = MapGenerator::Generate(mapIndex, MapGenerator::DefaultSeed(mapIndex));
    MapSceneBuilder::BuiltMap built = MapSceneBuilder::Build(scene, blueprint);

    SceneObject& sun = scene.Create("Sun");
    sun.GetTransform().SetRotation(Quaternion::Euler(48.0f, -30.0f, 0.0f));
    DirectionalLight& light = sun.AddComponent<DirectionalLight>();
    light.color = {1.0f, 0.96f, 0.88f, 1.0f};
    light.intensity = 1.0f;

    SceneObject& cameraObject = scene.Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 60.0f;
    camera.nearClipPlane = 0.3f;
    camera.farClipPlane = 6000.0f;
    camera.clear = CameraClear::Sky;

    // The car kit's test car: the first car of the player's list, parked at the spawn point.
    SceneObject* carRoot = nullptr;
    for (const PlayerVehicleEntry& entry : PlayerVehicleCatalog::Build(nullptr)) {
        if (!entry.isCar) continue;
        const Vector3 at = built.SpawnPoint->GetTransform().Position() + Vector3{0.0f, 0.8f, 0.0f};
        carRoot = &Instantiate(entry.recipe, at, built.SpawnPoint->GetTransform().Rotation());
        break;
    }

    SceneObject& viewerObject = scene.Create("Map Viewer");
    MapViewer& viewer = viewerObject.AddComponent<MapViewer>();
    viewer.mapIndex_ = mapIndex;
    // The network moves into the viewer, so built.Network must not be read after this;
    // built.SpawnPoint is still used below.
    viewer.network_ = std::move(built.Network);
    viewer.networkValid_ = built.NetworkValid;
    viewer.camera_ = &camera;
    viewer.spawn_ = built.SpawnPoint;
    if (carRoot) viewer.car_ = carRoot->GetComponent<CarController>();
    if (!viewer.car_) Log::Warning("Map viewer: no test car in the vehicle list; drive mode is off");

    ViewerCameraPose pose;
    if (setup.CameraPose) {
        pose = *setup.CameraPose;
    } else {
        const Vector3 spawn = built.SpawnPoint->GetTransform().Position();
        // From 420 m above and 520 m behind the spawn point, a pitch of 32 degrees meets level
        // ground about 672 m ahead, some 150 m past the spawn point.
        pose.Position = spawn + Vector3{0.0f, 420.0f, -520.0f};
        pose.YawDegrees = 0.0f;
        pose.PitchDegrees = 32.0f;
    }
    // FitFog overwrites these shared distances as the camera climbs, so the starting values are
    // kept as its base. Without the copy, the height would be added again on each frame.
    viewer.fogStart_ = RenderSettings::Current().fogStartDistance;
    viewer.fogEnd_ = RenderSettings::Current().fogEndDistance;
    viewer.SetCameraPose(pose);
    viewer.showLanes_ = setup.ShowLanes;
    if (setup.ShowPhysics) PhysicsDebugDraw::SetEnabled(true);
    viewer.driveOnStart_ = setup.StartDriving;
    // Where things are, for choosing --viewer-camera poses.
    auto describe = [](const char* what, const auto& list, auto position) {
        std::string line = std::string("Map viewer: ") + what + ":";
        for (const auto& item : list) {
            const Vector3 at = position(item);
            line += " (" + std::to_string(static_cast<int>(at.x)) + ", " +
                    std::to_string(static_cast<int>(at.y)) + ", " + std::to_string(static_cast<int>(at.z)) +
                    ")";
        }
        Log::Info(line);
    };
    const Vector3 spawnAt = built.SpawnPoint->GetTransform().Position();
    describe("spawn point", std::vector<Vector3>{spawnAt}, [](const Vector3& v) { return v; });
    describe("water", blueprint.WaterAreas, [](const AreaBlueprint& a) { return a.Centre; });
    describe("sand", blueprint.SandAreas, [](const AreaBlueprint& a) { return a.Centre; });
    describe("ramps", blueprint.Ramps, [](const RampBlueprint& r) { return r.Base; });
    describe("mission points", blueprint.MissionPoints,
             [](const MissionPointBlueprint& m) { return m.Position; });
    Log::Info("Map viewer: map " + std::to_string(mapIndex) +
              " (C drive/fly, L lanes, P physics, WASD/arrows move, Q/E down/up, shift faster)");
    return viewer;
}

void MapViewer::SetCameraPose(const ViewerCameraPose& pose) {
    flyPosition_ = pose.Position;
    yaw_ = pose.YawDegrees;
    pitch_ = std::clamp(pose.PitchDegrees, -89.0f, 89.0f);
    if (Camera* camera = camera_.Get())
        camera->GetTransform().SetPositionAndRotation(flyPosition_, Quaternion::Euler(pitch_, yaw_, 0.0f));
}

ViewerCameraPose MapViewer::CameraPose() const {
    ViewerCameraPose pose;
    pose.Position = flyPosition_;
    pose.YawDegrees = yaw_;
    pose.PitchDegrees = pitch_;
    return pose;
}

void MapViewer::SetDriving(bool driving) {
    if (driving && !car_) return;
    // A repeated call must stop here, or it would place the car anew in the middle of a drive.
    if (driving == driving_) return;
    driving_ = driving;
    if (driving) {
        PlaceCar(flyPosition_, yaw_);
        // The chase camera does not read pitch_. This is the tilt the view flies on with once
        // driving ends, unless the mouse or stick changes it meanwhile.
        pitch_ = 8.0f;
    } else {
        // Fly on from where the chase camera is.
        if (Camera* camera = camera_.Get()) flyPosition_ = camera->GetTransform().Position();
        // DriveInputs does not run while flying, so the car is left with its throttle off and its
        // brake on; otherwise it would go on with the last pedal input.
        if (CarController* car = car_.Get()) {
            car->SetThrottle(0.0f);
            car->SetBrake(1.0f);
        }
    }
}

// Sets the car level above the surface found under the given point, facing yawDegrees and at rest.
// The ray starts at kMaxHeight and reaches equally far below zero. When it meets nothing but the
// car itself, the car goes to the spawn point instead, whatever point was asked for.
void MapViewer::PlaceCar(const Vector3& near, float yawDegrees) {
    CarController* car = car_.Get();
    if (!car) return;
    SceneObject& root = car->GetObject();
    Physics::SyncTransforms();
    Vector3 ground = spawn_ ? spawn_->GetTransform().Position() : Vector3::Zero();
    const Vector3 from{Wrap(near.x), ViewerCameraPose::kMaxHeight, Wrap(near.z)};
    for (const RaycastHit& hit :
         Physics::RaycastAll(from, Vector3::Down(), ViewerCameraPose::kMaxHeight * 2.0f,
                             kDefaultRaycastLayers, QueryTriggerInteraction::Ignore)) {
        Transform& hitTransform = hit.collider->GetTransform();
        // The car's own colliders are skipped, or a reset on the spot could set it on its own
        // roof, higher each time.
        if (&hitTransform == &root.GetTransform() || hitTransform.IsChildOf(root.GetTransform())) continue;
        ground = hit.point;
        break;
    }
    const Vector3 position = ground + Vector3{0.0f, 0.8f, 0.0f};
    const Quaternion rotation = Quaternion::Euler(0.0f, yawDegrees, 0.0f);
    root.GetTransform().SetPositionAndRotation(position, rotation);
    // Transform and body are both moved and the speeds cleared, so that physics goes on from the
    // new pose with no motion left over.
    if (Rigidbody* body = root.GetComponent<Rigidbody>()) {
        body->SetPosition(position);
        body->SetRotation(rotation);
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
        body->WakeUp();
    }
    car->ResetState();
    yaw_ = yawDegrees;
}

void MapViewer::Start() {
    // why: the car is put on the ground by a ray, which needs the map's colliders in the world.
    if (driveOnStart_) SetDriving(true);
}

void MapViewer::Update() {
    // The mode switch comes first, so that the input below already goes to the new mode in this
    // frame.
    if (Input::GetKeyDown(KeyCode::C) || Input::GetGamepadButtonDown(0, GamepadButton::North))
        SetDriving(!driving_);
    if (Input::GetKeyDown(KeyCode::L)) showLanes_ = !showLanes_;
    if (Input::GetKeyDown(KeyCode::P)) PhysicsDebugDraw::Toggle();

    // Mouse look: drag with any button held.
    const Vector2 mouse = Input::MousePosition();
    const bool held = Input::GetMouseButton(0) || Input::GetMouseButton(1);
    // The first frame of a drag only records the mouse position. Otherwise a release at x = 100
    // and a new press at x = 500 would turn the view by 400 pixels at once.
    if (held && mouseHeld_) {
        yaw_ += (mouse.x - lastMouse_.x) * kMouseDegreesPerPixel;
        pitch_ -= (mouse.y - lastMouse_.y) * kMouseDegreesPerPixel;
    }
    mouseHeld_ = held;
    lastMouse_ = mouse;
    const float dt = Time::UnscaledDeltaTime();
    yaw_ += Stick(GamepadAxis::RightX) * kStickDegreesPerSecond * dt;
    pitch_ += Stick(GamepadAxis::RightY) * kStickDegreesPerSecond * dt;
    pitch_ = std::clamp(pitch_, -89.0f, 89.0f);
    // Brings the yaw back to between -180 and 180, so that it does not grow without limit: 190
    // becomes -170.
    yaw_ = std::remainder(yaw_, 360.0f);

    if (driving_) {
        DriveInputs();
    } else {
        Fly(dt);
    }
}

void MapViewer::Fly(float dt) {
    const Quaternion rotation = Quaternion::Euler(pitch_, yaw_, 0.0f);
    const float forward =
        Axis(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow) - Stick(GamepadAxis::LeftY);
    const float right =
        Axis(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow) + Stick(GamepadAxis::LeftX);
    const float up = Axis(KeyCode::E, KeyCode::PageUp, KeyCode::Q, KeyCode::PageDown) +
                     Input::GetGamepadAxis(0, GamepadAxis::RightTrigger) -
                     Input::GetGamepadAxis(0, GamepadAxis::LeftTrigger);
    float speed = kFlySpeed;
    if (Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift) ||
        Input::GetGamepadButton(0, GamepadButton::LeftShoulder))
        speed *= kFastFactor;
    // Forward follows the pitch, while up is the world's up, so E climbs straight even when the
    // view is tilted.
    Vector3 move =
        rotation * Vector3::Forward() * forward + rotation * Vector3::Right() * right + Vector3::Up() * up;
    flyPosition_ += move * (speed * dt);
    flyPosition_.x = Wrap(flyPosition_.x);
    flyPosition_.z = Wrap(flyPosition_.z);
    flyPosition_.y = std::clamp(flyPosition_.y, ViewerCameraPose::kMinHeight, ViewerCameraPose::kMaxHeight);
}

void MapViewer::DriveInputs() {
    CarController* car = car_.Get();
    if (!car) return;
    float steer =
        Axis(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow) + Stick(GamepadAxis::LeftX);
    const float pedal = Axis(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow) +
                        Input::GetGamepadAxis(0, GamepadAxis::RightTrigger) -
                        Input::GetGamepadAxis(0, GamepadAxis::LeftTrigger);
    steer = std::clamp(steer, -1.0f, 1.0f);
    const float speed = car->ForwardSpeed();
    float throttle = std::clamp(pedal, -1.0f, 1.0f);
    float brake = 0.0f;
    // Pressing against the way the car rolls brakes first; at a crawl it drives the other way.
    if ((pedal < 0.0f && speed > 1.0f) || (pedal > 0.0f && speed < -1.0f)) {
        // With the car rolling forward at 5 and the pedal at -1, brake becomes 1 and throttle 0,
        // so the engine does not push while it slows. Once the speed is 1 or less the condition
        // fails, and the throttle of -1 takes the car into reverse.
        brake = std::fabs(pedal);
        throttle = 0.0f;
    }
    // The controls are written on each driven frame, which also replaces the full brake that
    // SetDriving(false) leaves behind.
    car->SetSteering(steer);
    car->SetThrottle(throttle);
    car->SetBrake(brake);
    const bool handbrake = Input::GetKey(KeyCode::Space) || Input::GetGamepadButton(0, GamepadButton::South);
    car->SetHandbrake(handbrake ? 1.0f : 0.0f);
    if (Input::GetKeyDown(KeyCode::R) || Input::GetGamepadButtonDown(0, GamepadButton::West)) {
        // Resets the car where it stands: the heading is kept while pitch and roll are dropped,
        // which rights a car that has tipped over.
        const Transform& carTransform = car->GetTransform();
        PlaceCar(carTransform.Position(), carTransform.EulerAngles().y);
    }
}

// Carries the car over the map edge to the opposite side. Velocity and heading are not touched, so
// it drives on. A car within the edges returns early, without its pose being written.
void MapViewer::WrapCar() {
    CarController* car = car_.Get();
    if (!car) return;
    Transform& transform = car->GetTransform();
    const Vector3 position = transform.Position();
    Vector3 wrapped{Wrap(position.x), position.y, Wrap(position.z)};
    if (wrapped.x == position.x && wrapped.z == position.z) return;
    transform.SetPosition(wrapped);
    if (Rigidbody* body = car->GetObject().GetComponent<Rigidbody>()) body->SetPosition(wrapped);
}

// Keeps the camera behind the car on a heading of its own, yaw_, looking at a point 1.2 m above
// the car's position. While a mouse button is held the heading is left to the drag, so the view
// can be turned around the car.
void MapViewer::ChaseCamera(float dt) {
    CarController* car = car_.Get();
    Camera* camera = camera_.Get();
    if (!car || !camera) return;
    const Transform& carTransform = car->GetTransform();
    const Vector3 carForward = carTransform.Forward();
    // A car pointing almost straight up or down has no usable heading, so yaw_ is then left alone.
    if (!mouseHeld_ && std::fabs(carForward.x) + std::fabs(carForward.z) > 0.1f) {
        // The camera swings round behind the car, faster the further it is off.
        const float carYaw = std::atan2(carForward.x, carForward.z) * 57.29578f;
        // The remainder gives the shorter way round: with the car at 170 and the camera at -170,
        // the difference of 340 becomes -20.
        const float off = std::remainder(carYaw - yaw_, 360.0f);
        // At 60 frames per second this closes 5 percent of the gap per frame, so 20 degrees off
        // turns by 1. The cap at 1 keeps a long frame from swinging past the car.
        yaw_ += off * std::min(1.0f, dt * 3.0f);
    }
    const Quaternion heading = Quaternion::Euler(0.0f, yaw_, 0.0f);
    const Vector3 target = carTransform.Position() + Vector3{0.0f, 1.2f, 0.0f};
    const Vector3 eye =
        target - heading * Vector3::Forward() * kChaseDistance + Vector3{0.0f, kChaseHeight, 0.0f};
    camera->GetTransform().SetPositionAndRotation(eye, Quaternion::LookRotation(target - eye));
    flyPosition_ = eye;
}

// The order matters: the car is wrapped before the camera is placed, or the view would stay on the
// far side of the map for a frame. The fog comes after the camera because it reads the camera's
// height, and the debug lines use the position settled here.
void MapViewer::LateUpdate() {
    Camera* camera = camera_.Get();
    if (driving_) {
        WrapCar();
        ChaseCamera(Time::UnscaledDeltaTime());
    } else if (camera) {
        camera->GetTransform().SetPositionAndRotation(flyPosition_, Quaternion::Euler(pitch_, yaw_, 0.0f));
    }
    FitFog();
    DrawDebug();
}

void MapViewer::FitFog() {
    Camera* camera = camera_.Get();
    if (!camera) return;
    // Height above kFogClearHeight, never negative. The near plane below is 2 percent of it: 500
    // gives 10 m, while up to 15 it stays at 0.3 and from 1250 on at 25.
    const float lift = std::max(0.0f, camera->GetTransform().Position().y - kFogClearHeight);
    // why: a far plane of kilometres leaves little depth precision near the ground far away; a
    // near plane that moves out as the camera climbs keeps the roads from flickering into the
    // terrain under them.
    camera->nearClipPlane = std::clamp(lift * 0.02f, 0.3f, 25.0f);
    RenderSettings& look = RenderSettings::Current();
    // Both distances start from the kept base values. The end moves out faster than the start, so
    // the fog band also widens: a lift of 500 adds 500 to the start and 750 to the end.
    look.fogStartDistance = fogStart_ + lift;
    look.fogEndDistance = fogEnd_ + lift * 1.5f;
}

void MapViewer::DrawDebug() {
    const Vector3 focus = driving_ && car_ ? car_->GetTransform().Position() : flyPosition_;
    lanesDrawn_ = 0;
    if (showLanes_) {
        // Cleared first because the budget counts what is already in the list. The same buffer
        // serves the physics lines below, once these have been passed to Draw.
        scratch_.clear();
        lanesDrawn_ = LaneDebugLines::Collect(network_, focus, kLaneRadius, kLaneLineBudget, scratch_);
        for (const DebugLine& line : scratch_)
            DebugLines::Draw(line.from, line.to, line.color);
    }
    if (PhysicsDebugDraw::Enabled()) {
        scratch_.clear();
        PhysicsDebugDraw::Options options;
        options.focus = focus;
        options.radius = kPhysicsRadius;
        options.maxLines = kPhysicsLineBudget;
        PhysicsDebugDraw::Collect(options, scratch_);
        for (const DebugLine& line : scratch_)
            DebugLines::Draw(line.from, line.to, line.color);
    }
}

}  // namespace tr
