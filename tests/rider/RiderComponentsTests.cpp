/*
 * Exercises water, crash, prop and small effect components in physics worlds that each test builds
 * for itself. FlipCounter and MissionStandIn register as the vehicle and mission services, so the
 * outcome of a car left in water can be read as a count of flips or checkpoint returns. The
 * trigger tests bring colliders together, step the world so that the contact is reported, and then
 * read the component's public state. The prop tests build props and manager under an inactive
 * parent and wake them together.
 */
#include <gtest/gtest.h>

#include "../platform/physics/PhysicsTestUtil.h"
#include "core/GameManager.h"
#include "core/MissionProgress.h"
#include "core/ScreenManager.h"
#include "core/VehicleRegistry.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Layers.h"
#include "rider/BikeAnimation.h"
#include "rider/CrashCollisionHandler.h"
#include "rider/KeepUpright.h"
#include "rider/ResetExplosion.h"
#include "rider/UnfreezeManager.h"
#include "rider/UnfreezeOnCollision.h"
#include "rider/WaterCollisionHandler.h"
#include "rider/WaterDetectionHandler.h"

namespace tr::test {
namespace {

/// Counts the flips the game manager asks for when a car is written off.
class FlipCounter : public Component, public VehicleRegistry {
public:
    // Registration happens on waking, so the object has to be in the scene before the water
    // handler needs to ask for a flip. CarInWater therefore creates it first.
    void Awake() override { VehicleRegistry::Register(*this, *this); }
    int VehicleCount() const override { return 0; }
    int GetActiveVehicleId() const override { return 0; }
    PlayerVehicleParts GetVehicleParts(int) const override { return {}; }
    void OnVehicleChanged(int) override {}
    bool CanUseVehicle(int) override { return true; }
    void LoadSavedVehicleSelection() override {}
    void SaveDriveDistance() override {}
    void FlipVehicle() override { ++flips; }
    void RepairVehicle() override {}
    void RespawnRider(int) override {}
    void ResetVehicle(int) override {}
    void ContinuePlaySiren() override {}
    void NextSiren() override {}
    bool HasActiveVehicleGotSiren() override { return false; }
    void ChangeSirenType(int) override {}
    float GetTotalDriveDistance() const override { return 0.0f; }
    float GetTotalDriveDistanceSession() const override { return 0.0f; }
    int flips = 0;
};

/// A mission that is running or not, counting the returns to its checkpoint.
class MissionStandIn : public Component, public MissionProgress {
public:
    void Awake() override { MissionProgress::Register(*this, *this); }
    bool IsInMission() const override { return running; }
    void ExitFromMission() override {}
    void MovePlayerToCheckpoint() override { ++checkpointReturns; }
    void RestartMission() override {}
    void CloseRewardScreen() override {}
    bool running = false;
    int checkpointReturns = 0;
};

// The box is centred on the given point and reaches 5 m out along x and z and 1 m up and down. At
// (0, 0.5, 20) it covers z from 15 to 25 and y from -0.5 to 1.5. Being a trigger, it reports
// contact without stopping the body.
SceneObject& MakeWater(TestWorld& world, const Vector3& at) {
    SceneObject& water = world.Create("Water");
    water.SetTag("Water");
    water.GetTransform().SetPosition(at);
    auto& box = water.AddComponent<BoxCollider>();
    box.SetSize({10.0f, 2.0f, 10.0f});
    box.SetTrigger(true);
    return water;
}

/// A car-like box body with the water handling, on the in-game screen, with a game manager that
/// only passes write-offs on.
struct CarInWater {
    TestWorld world{PhysicsOptions(0.01f)};
    FlipCounter* flips = nullptr;
    MissionStandIn* mission = nullptr;
    WaterCollisionHandler* water = nullptr;
    Rigidbody* body = nullptr;

    CarInWater() {
        flips = &world.Create("Vehicles").AddComponent<FlipCounter>();
        mission = &world.Create("Missions").AddComponent<MissionStandIn>();
        SceneObject& manager = world.Create("GameManager");
        // The manager is kept inactive so that it does not wake and start the rest of the game.
        // Its Instance is therefore assigned by hand on the next line.
        manager.SetActive(false);
        GameManager::Instance = &manager.AddComponent<GameManager>();
        SceneObject& screens = world.Create("Screens");
        auto& screenManager = screens.AddComponent<ScreenManager>();
        // The list is indexed by screen type, so it must reach at least as far as Ingame. The
        // slots before it stay empty, as only the in-game page is needed.
        screenManager.ScreenObj.resize(static_cast<std::size_t>(ScreenType::Ingame) + 1);
        screenManager.ScreenObj[static_cast<std::size_t>(ScreenType::Ingame)] = &world.Create("Ingame");
        MakeGround(world, 0.0f);
        MakeWater(world, {0.0f, 0.5f, 20.0f});
        // The car is 4 m long and centred on z = 0, so its front is at z = 2 and has 13 m to go to
        // the water's near edge at z = 15. At 20 m/s that takes about 0.65 s.
        SceneObject& car = MakeBox(world, "Car", {0.0f, 0.6f, 0.0f}, 1200.0f, {1.8f, 1.0f, 4.0f});
        body = car.GetComponent<Rigidbody>();
        water = &car.AddComponent<WaterCollisionHandler>();
    }
    /// Drives into the water at 20 m/s and runs `seconds` there.
    void DriveIn(float seconds) {
        body->SetVelocity({0.0f, 0.0f, 20.0f});
        // Stops at the first contact, so that `seconds` is counted from the moment of touching and
        // not from the start of the drive. The cap of 200 steps ends the loop if the car never
        // arrives, and the caller's expectations then fail.
        for (int f = 0; f < 200 && !water->IsTouchingWater; ++f)
            world.Step(1);
        world.StepSeconds(seconds);
    }
};

TEST(WaterCollision, ACarLeftInWaterIsWrittenOffAfterHalfASecond) {
    CarInWater car;
    car.DriveIn(0.0f);
    ASSERT_TRUE(car.water->IsTouchingWater);
    EXPECT_LE(car.body->Velocity().Magnitude(), 5.01f) << "the splash slows the car to 5 m/s";
    // 0.3 s is still short of the half-second limit; the 0.25 s added below brings the total to
    // 0.55 s, just past it.
    car.world.StepSeconds(0.3f);
    EXPECT_EQ(car.flips->flips, 0);
    EXPECT_FLOAT_EQ(car.body->Drag(), 2.0f);
    car.world.StepSeconds(0.25f);
    EXPECT_EQ(car.flips->flips, 1);
    // The car is still in the scene after the write-off, so a handler that kept counting would ask
    // for a second flip within this extra second.
    car.world.StepSeconds(1.0f);
    EXPECT_EQ(car.flips->flips, 1) << "written off once";
}

TEST(WaterCollision, DuringAMissionTheCarGoesBackToTheCheckpoint) {
    CarInWater car;
    car.mission->running = true;
    car.DriveIn(1.0f);
    EXPECT_GT(car.mission->checkpointReturns, 0);
    EXPECT_EQ(car.flips->flips, 0);
    EXPECT_FLOAT_EQ(car.water->EngineHydroLockPercent, 0.0f);
}

TEST(WaterCollision, LeavingTheWaterOrSwitchingOffClearsTheState) {
    CarInWater car;
    // 0.2 s is under the half-second limit, so the handler is switched off while the car is
    // touching the water and the count is still running. No step follows, so disabling itself must
    // clear the flags and both drags.
    car.DriveIn(0.2f);
    car.water->SetEnabled(false);
    EXPECT_FALSE(car.water->IsTouchingWater);
    EXPECT_EQ(car.water->EngineHydroLockPercent, 0.0f);
    EXPECT_EQ(car.body->Drag(), 0.0f);
    EXPECT_EQ(car.body->AngularDrag(), 0.0f);
}

TEST(WaterDetection, FollowsTheCameraInAndOutOfWater) {
    TestWorld world(PhysicsOptions(0.01f));
    MakeWater(world, {0.0f, 0.0f, 0.0f});
    SceneObject& camera = world.Create("Main Camera");
    camera.GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
    // A weightless frozen body: the camera's transform moves it (a kinematic one would count as
    // resting in a static trigger and never hear the exit).
    auto& cameraBody = camera.AddComponent<Rigidbody>();
    cameraBody.SetUseGravity(false);
    cameraBody.SetConstraints(kFreezeAll);
    auto& sphere = camera.AddComponent<SphereCollider>();
    sphere.SetRadius(0.1f);
    sphere.SetTrigger(true);
    auto& detector = camera.AddComponent<WaterDetectionHandler>();
    world.Step(300);  // long enough for a still body to fall asleep
    EXPECT_FALSE(detector.IsInWater);
    // The water reaches from y = -1 to 1, so the origin puts the sphere well inside it, while the
    // height of 10 used before and after is well clear. The steps that follow let physics notice
    // the move and report it.
    camera.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    world.Step(2);
    EXPECT_TRUE(detector.IsInWater);
    camera.GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
    world.Step(2);
    EXPECT_FALSE(detector.IsInWater);
    // Set by hand while the camera is out of the water, so no exit event is due and only
    // ResetState can clear it.
    detector.IsInWater = true;
    detector.ResetState();
    EXPECT_FALSE(detector.IsInWater);
}

TEST(CrashSensor, CountsWorldCollidersButNotThePlayersOwn) {
    TestWorld world(PhysicsOptions(0.01f));
    SceneObject& bike = world.Create("Bike");
    bike.SetLayer(Layers::NameToLayer("Bike"));
    // Kinematic, so neither gravity nor the colliders placed in the sensor move the bike between
    // cases.
    bike.AddComponent<Rigidbody>().SetKinematic(true);
    auto& animation = bike.AddComponent<BikeAnimation>();
    SceneObject& sensor = world.Create("Sensor", &bike.GetTransform());
    sensor.SetLayer(bike.Layer());
    auto& trigger = sensor.AddComponent<BoxCollider>();
    trigger.SetSize({1.0f, 1.0f, 2.0f});
    trigger.SetTrigger(true);
    auto& handler = sensor.AddComponent<CrashCollisionHandler>();
    struct Case {
        const char* tag;
        const char* layer;
        int counted;
        bool evaluates;
    };
    const Case cases[] = {
        {"wall", "Default", 1, true},    // world geometry: counted and evaluated
        {"Sand", "Default", 1, false},   // sand: counted, never evaluated for speed loss
        {"Player", "Player", 0, false},  // the player's own rider and vehicle are ignored
        {"Bike", "Bike", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Cleared by hand for each case; otherwise the wall's evaluation would still be showing
        // when the sand is checked.
        animation.IsEvaluatingCrash = false;
        SceneObject& other = world.Create(c.tag);
        // The sensor covers z from -1 to 1 and this box z from 0 to 1, so they overlap from the
        // start. Tag and layer are set before the first step, so the sensor sees the final values
        // when the contact is reported.
        other.GetTransform().SetPosition({0.0f, 0.0f, 0.5f});
        other.AddComponent<BoxCollider>().SetSize({1.0f, 1.0f, 1.0f});
        other.SetTag(c.tag);
        other.SetLayer(Layers::NameToLayer(c.layer));
        world.Step(2);
        EXPECT_EQ(handler.TotalWorldCollisions, c.counted);
        EXPECT_EQ(animation.IsEvaluatingCrash, c.evaluates);
        // Destroying the box while it is inside the sensor must bring the count back to 0. This
        // also gives the next case a clean start, as the handler is shared by all of them.
        world.GetScene().Destroy(other);
        world.Step(2);
        EXPECT_EQ(handler.TotalWorldCollisions, 0);
    }
}

TEST(FrozenProps, StayFrozenUntilThePlayerHitsThemAndResetWhenEnabledAgain) {
    TestWorld world(PhysicsOptions(0.01f));
    MakeGround(world, 0.0f);
    SceneObject& props = world.Create("Props");
    // Everything below is added while the parent is off, so the prop and the manager wake together
    // on activation, with the manager's list then holding the one prop.
    props.SetActive(false);
    SceneObject& prop = world.Create("Cone", &props.GetTransform());
    prop.GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
    prop.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    prop.AddComponent<Rigidbody>().SetMass(5.0f);
    auto& renderer = prop.AddComponent<MeshRenderer>();
    auto& frozen = prop.AddComponent<UnfreezeOnCollision>();
    auto& manager = props.AddComponent<UnfreezeManager>();
    props.SetActive(true);
    EXPECT_EQ(UnfreezeManager::Instance.Get(), &manager);
    ASSERT_EQ(manager.UnfreezeRigidbodies.size(), 1u);
    EXPECT_FALSE(renderer.Enabled()) << "hidden at creation";
    manager.ShowAllPhysicalObjects();
    EXPECT_TRUE(renderer.Enabled());
    world.Step(60);
    EXPECT_NEAR(prop.GetTransform().Position().y, 3.0f, 1e-3f) << "frozen in the air";

    // This box has the same mass, start and speed as the player's box below; apart from the name,
    // only the "Player" tag is lacking. With gravity off it stays level with the prop, and the 2 m
    // between their centres take at most 0.4 s at 5 m/s.
    SceneObject& traffic = MakeBox(world, "Traffic", {0.0f, 3.0f, 2.0f}, 100.0f);
    traffic.GetComponent<Rigidbody>()->SetUseGravity(false);
    traffic.GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, -5.0f});
    world.Step(60);
    EXPECT_FALSE(frozen.HasTriggered) << "only the player wakes a prop";
    // Removed before the player's box is created at the same starting point, so that the two do
    // not collide and the hit on the prop comes from the player alone.
    world.GetScene().Destroy(traffic);

    SceneObject& player = MakeBox(world, "Bike", {0.0f, 3.0f, 2.0f}, 100.0f);
    player.SetTag("Player");
    player.GetComponent<Rigidbody>()->SetUseGravity(false);
    player.GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, -5.0f});
    world.Step(120);
    EXPECT_TRUE(frozen.HasTriggered);
    EXPECT_LT(prop.GetTransform().Position().y, 1.0f) << "knocked down, it falls";
    // The player has to be gone before the prop is put back, or it could knock it loose again. The
    // step lets the removal take effect.
    world.GetScene().Destroy(player);
    world.Step(1);

    // Only the prop is switched off and on, not its parent. Enabling it again is what clears
    // HasTriggered and returns it to its spawn height of 3 m.
    prop.SetActive(false);
    prop.SetActive(true);
    world.Step(1);
    EXPECT_FALSE(frozen.HasTriggered);
    EXPECT_NEAR(prop.GetTransform().Position().y, 3.0f, 1e-3f) << "back where it stood";
    manager.HideAllPhysicalObjects();
    EXPECT_FALSE(renderer.Enabled());
}

// Props react to being seen in a run that draws nothing as they would in a window: the one the
// camera looks at has its collisions on and the player knocks it loose; one the camera has turned
// away from passes the player through.
TEST(FrozenProps, AHeadlessCameraWakesThePropsItSeesAndOnlyThose) {
    TestWorld world(PhysicsOptions(0.01f));
    MakeGround(world, 0.0f);
    SceneObject& eye = world.Create("Camera");
    eye.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    eye.AddComponent<Camera>();
    SceneObject& props = world.Create("Props");
    props.SetActive(false);
    // Must be called while the parent is inactive. The 0.5 m cube is centred at y = 0.25, so it
    // stands on the ground, and it gets a real mesh so that the camera has something to see.
    auto cone = [&](const char* name, float z) -> UnfreezeOnCollision& {
        SceneObject& prop = world.Create(name, &props.GetTransform());
        prop.GetTransform().SetPosition({0.0f, 0.25f, z});
        prop.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
        prop.AddComponent<Rigidbody>().SetMass(5.0f);
        prop.AddComponent<MeshRenderer>(Primitives::Box({0.5f, 0.5f, 0.5f}),
                                        Material::Create("Cone", Color::Red()));
        return prop.AddComponent<UnfreezeOnCollision>();
    };
    UnfreezeOnCollision& ahead = cone("Ahead", 10.0f);
    UnfreezeOnCollision& behind = cone("Behind", -10.0f);
    props.AddComponent<UnfreezeManager>();
    props.SetActive(true);
    // A prop can be knocked about only if both hold: its collider is on and its body is left to
    // the physics.
    auto collides = [](UnfreezeOnCollision& prop) {
        return prop.SelfCollider->Enabled() && !prop.SelfRigidbody->IsKinematic();
    };

    // The camera faces +z, so the prop at z = 10 is in view and the one at z = -10 is not. For the
    // latter only visibility is checked here, because its collisions are switched by notices of
    // being seen or lost and it has had none so far.
    world.Step(2);
    EXPECT_TRUE(ahead.SelfRenderer->IsVisible());
    EXPECT_TRUE(collides(ahead));
    EXPECT_FALSE(behind.SelfRenderer->IsVisible()) << "no notice behind the camera";
    // The camera looks back, then ahead again: the prop behind was seen and left the view.
    eye.GetTransform().SetRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
    world.Step(2);
    EXPECT_TRUE(behind.SelfRenderer->IsVisible());
    EXPECT_FALSE(collides(ahead)) << "out of view";
    eye.GetTransform().SetRotation(Quaternion::Identity());
    world.Step(2);
    EXPECT_TRUE(collides(ahead));
    EXPECT_FALSE(behind.SelfRenderer->IsVisible());
    EXPECT_FALSE(collides(behind));

    for (UnfreezeOnCollision* prop : {&ahead, &behind}) {
        const Vector3 at = prop->GetTransform().Position();
        // Gives the direction from the camera out to the prop. For z = 10 the player starts at 7
        // and moves at +5 m/s; for z = -10 it starts at -7 and moves at -5 m/s. Both have 3 m to
        // cover and run in the same steps.
        const float toward = at.z > 0.0f ? 1.0f : -1.0f;
        SceneObject& player = MakeBox(world, "Bike", {0.0f, 0.6f, at.z - 3.0f * toward}, 100.0f);
        player.SetTag("Player");
        player.GetComponent<Rigidbody>()->SetUseGravity(false);
        player.GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, 5.0f * toward});
    }
    world.Step(120);
    EXPECT_TRUE(ahead.HasTriggered);
    EXPECT_GT(Vector3::Distance(ahead.GetTransform().Position(), ahead.SpawnPosition), 0.5f)
        << "knocked loose";
    EXPECT_FALSE(behind.HasTriggered) << "the player passed through it, as in a window";
    // The player's path leads straight through this prop, so an unchanged position shows that its
    // collider really was off, beyond the trigger flag having stayed false.
    EXPECT_LT(Vector3::Distance(behind.GetTransform().Position(), behind.SpawnPosition), 1e-3f);
}

TEST(KeepUpright, HoldsItsWorldRotationUnderATurningParent) {
    TestWorld world;
    SceneObject& parent = world.Create("Bike");
    SceneObject& child = world.Create("Label", &parent.GetTransform());
    auto& keep = child.AddComponent<KeepUpright>();
    // The parent is turned on all three axes, so a child that merely kept its local rotation would
    // end up far from the expected world rotation.
    parent.GetTransform().SetRotation(Quaternion::Euler(20.0f, 70.0f, -30.0f));
    world.Step(1);
    EXPECT_LT(Quaternion::Angle(child.GetTransform().Rotation(), Quaternion::Euler(0.0f, 180.0f, 90.0f)),
              0.01f);
    EXPECT_LT(Quaternion::Angle(keep.WantedRot, Quaternion::Euler(keep.KeepRot)), 0.01f);
}

TEST(ResetExplosion, PlaysTheExplosionEveryTwoSecondsAndWorksWithoutOne) {
    TestWorld world;
    auto& lonely = world.Create("Lonely").AddComponent<ResetExplosion>();
    // After 2.5 s a timer that wraps at 2 s reads about 0.5, while one that stopped or never
    // wrapped would read 2 or more. No explosion exists in the scene yet.
    world.StepSeconds(2.5f);
    EXPECT_LT(lonely.TimeElapsed, 1.0f) << "the timer wraps with nothing to play";

    SceneObject& explosion = world.Create("Explosion");
    explosion.SetActive(false);
    auto& emitter = explosion.AddComponent<ParticleEmitter>();
    // Keeps the emitter silent on activation, so that playing later on is the timer's doing. The
    // component is given no reference here and has to find the emitter itself.
    emitter.playOnAwake = false;
    explosion.SetActive(true);
    auto& reset = world.Create("Reset").AddComponent<ResetExplosion>();
    world.Step(1);
    EXPECT_EQ(reset.Explosion.Get(), &emitter);
    EXPECT_FALSE(emitter.IsPlaying());
    world.StepSeconds(2.1f);
    EXPECT_TRUE(emitter.IsPlaying());
}

}  // namespace
}  // namespace tr::test
