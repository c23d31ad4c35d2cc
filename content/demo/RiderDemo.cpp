/*
 * Stages a fixed ride on an open plain that ends in a crash, to show how rider and bike move.
 * Build sets the look, the ground, a hidden wall, a game manager and one bike, then hands them to
 * a director component. The director works from the frame number: straight, turn, wheelie, then a
 * wall put in the bike's way. While the bike is held, its Update overrides both the inputs and the
 * speed; later it lets go and physics takes over. LateUpdate places the camera from the resulting
 * pose.
 */
#include "content/demo/RiderDemo.h"

#include <memory>

#include "content/sounds/SoundBank.h"
#include "content/vehicles/PlayerVehicleCatalog.h"
#include "content/vehicles/PlayerVehicleRiding.h"
#include "content/vehicles/RiderRig.h"
#include "core/GameManager.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Recipe.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "rider/BikeAnimation.h"
#include "riding/BikeControl.h"

namespace tr {
namespace {

// Turns miles per hour into metres per second: 40 becomes about 17.9 and 80 about 35.8.
constexpr float kMphToMetres = 1.0f / 2.23694f;

/// Rides the bike through the programme and keeps the camera on it (on the pelvis in a fall).
class RiderDemoDirector : public Component {
public:
    Handle<BikeControl> bike;
    Handle<BikeAnimation> rider;
    Handle<SceneObject> camera;
    Handle<SceneObject> wall;

    void Update() override {
        BikeControl* b = bike.Get();
        if (!b) return;
        long frame = static_cast<long>(Time::FrameCount());
        RidingInputs input;
        input.acceleration = 1.0f;
        float mph = 40.0f;
        // The programme by frame: 180 to 299 turn at 60 mph, 310 to 419 wheelie at 40, from 420 on
        // straight at 80. The frames before and between are straight at 40.
        if (frame >= 180 && frame < 300) {
            input.turn = 1.0f;
            mph = 60.0f;
        } else if (frame >= 310 && frame < 420) {
            input.wheelie = 1.0f;
        } else if (frame >= 420) {
            mph = 80.0f;
        }
        // An exact match, so the wall is placed once, in the same frame in which the speed goes up
        // to 80.
        if (frame == 420) PlaceWall();
        b->InputOverride = input;
        // The speed is forced up to frame 429 and never after a crash, so the impact and the fall
        // are left to physics.
        bool held = frame < 430 && !b->Crashed;
        if (held) {
            Rigidbody* body = b->GetObject().GetComponent<Rigidbody>();
            Vector3 forward = b->GetTransform().Forward();
            // The heading is flattened so that a raised nose in the wheelie doesn't turn the
            // forced speed into a climb. The body's own vertical velocity is kept, so gravity
            // still acts.
            forward.y = 0.0f;
            body->SetVelocity(forward.Normalized() * (mph * kMphToMetres) +
                              Vector3{0.0f, body->Velocity().y, 0.0f});
        }
        // The throttle is released and the bike coasts into the wall.
        if (frame > 430 && !b->Crashed) b->InputOverride = RidingInputs{};
    }

    void LateUpdate() override {
        BikeControl* b = bike.Get();
        SceneObject* eye = camera.Get();
        if (!b || !eye) return;
        // After a crash the camera follows the rider's pelvis if there is one, otherwise the bike.
        // The viewing direction comes from the bike in both cases.
        Transform& target =
            b->Crashed && rider && rider->Pelvis ? rider->Pelvis->GetTransform() : b->GetTransform();
        Vector3 heading = b->GetTransform().Forward();
        heading.y = 0.0f;
        heading = heading.Normalized();
        // Up crossed with the heading gives the right-hand side: (0, 1, 0) x (0, 0, 1) = (1, 0,
        // 0).
        Vector3 side = Vector3::Cross(Vector3::Up(), heading);
        // Behind and to the right of the bike: the rider's side and back both show.
        Vector3 at = target.Position() - heading * 2.8f + side * 2.8f + Vector3{0.0f, 1.3f, 0.0f};
        eye->GetTransform().SetPosition(at);
        eye->GetTransform().LookAt(target.Position() + Vector3{0.0f, 0.7f, 0.0f});
    }

private:
    // Puts the wall 24 m ahead, square to the bike's level heading, about 0.7 s away at 80 mph. It
    // is activated last, so it appears already in place.
    void PlaceWall() {
        SceneObject* w = wall.Get();
        BikeControl* b = bike.Get();
        if (!w || !b) return;
        Vector3 forward = b->GetTransform().Forward();
        forward.y = 0.0f;
        forward = forward.Normalized();
        w->GetTransform().SetPosition(b->GetTransform().Position() + forward * 24.0f +
                                      Vector3{0.0f, 1.0f, 0.0f});
        w->GetTransform().SetRotation(Quaternion::LookRotation(forward));
        w->SetActive(true);
    }
};

SceneObject& Plain(Scene& scene) {
    SceneObject& ground = scene.Create("Ground");
    ground.SetTag("street");
    constexpr float h = 1500.0f;
    // A square 3 km wide made of two triangles. Their index order makes both face up; keep it when
    // changing the corners.
    ground.AddComponent<MeshCollider>().SetMesh({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}},
                                                {0, 2, 1, 0, 3, 2});
    ground.AddComponent<MeshRenderer>(Primitives::Plane(2.0f * h, 2.0f * h, 60),
                                      Material::Create("Plain", {0.45f, 0.47f, 0.44f, 1.0f}));
    return ground;
}

SceneObject& Wall(Scene& scene) {
    SceneObject& wall = scene.Create("Wall");
    wall.AddComponent<BoxCollider>().SetSize({12.0f, 2.0f, 1.0f});
    wall.AddComponent<MeshRenderer>(Primitives::Box({12.0f, 2.0f, 1.0f}),
                                    Material::Create("Wall", {0.75f, 0.3f, 0.2f, 1.0f}));
    // Hidden and out of play until PlaceWall needs it.
    wall.SetActive(false);
    return wall;
}

}  // namespace

void RiderDemo::Build(Scene& scene) {
    RenderSettings& look = RenderSettings::Current();
    // Resets the shared settings first, so nothing from an earlier scene carries over. The changes
    // below must come after this.
    look = RenderSettings{};
    look.ambientColor = {0.32f, 0.33f, 0.38f, 1.0f};
    look.fog = true;
    look.fogMode = FogMode::Linear;
    look.fogStartDistance = 40.0f;
    look.fogEndDistance = 260.0f;
    // Fog in the horizon's colour lets the plain fade into the sky. It is complete at 260 m, well
    // before the far plane at 600 m cuts the ground off.
    look.fogColor = look.skyHorizonColor;

    SceneObject& cameraObject = scene.Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 50.0f;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 600.0f;
    camera.clear = CameraClear::Sky;

    SceneObject& sun = scene.Create("Sun");
    sun.GetTransform().SetRotation(Quaternion::Euler(45.0f, -30.0f, 0.0f));
    DirectionalLight& light = sun.AddComponent<DirectionalLight>();
    light.color = {1.0f, 0.96f, 0.88f, 1.0f};
    light.intensity = 1.0f;

    Plain(scene);
    SceneObject& wall = Wall(scene);

    // The level clock alone, long past the level-entry grace in which crashes are ignored.
    SceneObject& game = scene.Create("GameManager");
    // Switched off before the component is added, so the manager only holds values for code that
    // reads it through Instance.
    game.SetActive(false);
    GameManager::Instance = &game.AddComponent<GameManager>();
    GameManager::Instance->TimeSinceLevelEnter = 1000.0f;

    // Static, so the bank is made on the first call, shared by later ones and kept until the
    // program ends.
    static auto bank = std::make_shared<SoundBank>(8000);
    auto& director = scene.Create("Director").AddComponent<RiderDemoDirector>();
    for (const PlayerVehicleEntry& entry : PlayerVehicleCatalog::Build(bank)) {
        // Only this one bike is created. If no entry had the key, the director's bike handle would
        // stay empty and both its updates would return at once.
        if (entry.key != "Bike_StreetHornet") continue;
        SceneObject& root = Instantiate(entry.recipe, {0.0f, 0.6f, 0.0f}, Quaternion::Identity());
        PlayerVehicleRiding::Attach(entry, root, *bank);
        director.bike = root.GetComponent<BikeControl>();
        director.rider = root.GetComponent<BikeAnimation>();
    }
    director.camera = &cameraObject;
    director.wall = &wall;
}

}  // namespace tr
