/*
 * Builds small physics worlds, steps them and checks bodies, rays, collision notices and the debug
 * view from the outside. Objects come from helpers such as MakeBox and MakeGround; stepping the
 * world moves the bodies, writes their poses to the transforms and sends notices, which
 * NoticeRecorder keeps as strings like "enter:Rider". PhysicsOptions() uses a step of 0.01 s
 * unless told otherwise, and the expected numbers are worked out from that step, the mass and a
 * gravity of 9.81. The physics world belongs to the running engine and exists only while something
 * physical does.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsDebugDraw.h"
#include "platform/physics/PhysicsTestUtil.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"

namespace tr::test {
namespace {

TEST(Bodies, BoxDroppedOnPlaneComesToRest) {
    TestWorld world(PhysicsOptions());
    MakeGround(world);
    SceneObject& box = MakeBox(world, "Box", {0.0f, 3.0f, 0.0f}, 5.0f);
    world.StepSeconds(4.0f);
    auto& body = *box.GetComponent<Rigidbody>();
    // The box is 1 m high, so its centre rests 0.5 m above the ground at 0.
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_LT(body.Velocity().Magnitude(), 0.05f);
    EXPECT_LT(Quaternion::Angle(box.GetTransform().Rotation(), Quaternion::Identity()), 1.0f);
}

TEST(Bodies, FreeFallFollowsTheFixedStepSetting) {
    // Same fall at both step lengths: one Bullet step per fixed step, nothing sub-stepped.
    for (float fixed : {0.01f, 0.0175f}) {
        TestWorld world(PhysicsOptions(fixed));
        SceneObject& box = MakeBox(world, "Box", {0.0f, 100.0f, 0.0f});
        const int steps = 40;
        world.Step(steps);
        PhysicsWorld* physics = PhysicsWorld::Current();
        ASSERT_NE(physics, nullptr);
        EXPECT_EQ(physics->StepCount(), steps) << fixed;
        float t = steps * fixed;
        // Semi-implicit Euler: v_n = g·n·h, y drop = g·h²·n(n+1)/2.
        float expected = 100.0f - 9.81f * fixed * fixed * steps * (steps + 1) / 2.0f;
        // The sum 1 + 2 + ... + 40 is 820. At 0.01 s the drop is 9.81 × 0.0001 × 820, about 0.80
        // m; at 0.0175 s it is about 2.46 m.
        EXPECT_NEAR(box.GetTransform().Position().y, expected, 0.01f) << fixed;
        EXPECT_NEAR(box.GetComponent<Rigidbody>()->Velocity().y, -9.81f * t, 0.01f) << fixed;
    }
}

TEST(Bodies, MaximumFrameTimeCapsTheStepsOfOneFrame) {
    TestWorld world(PhysicsOptions());
    MakeBox(world, "Box", {0.0f, 10.0f, 0.0f});
    // A frame of one whole second is cut to 0.04 s, which makes four steps of 0.01 s. Without the
    // cap it would run a hundred.
    Time::SetMaximumDeltaTime(0.04f);
    world.StepWithDelta(1.0f);
    EXPECT_EQ(PhysicsWorld::Current()->StepCount(), 4);
}

TEST(Bodies, InterpolatedBodyRendersBetweenSteps) {
    TestWorld::Options options;
    options.fixedDeltaTime = 0.02f;
    // Four frames to each physics step, so the alpha grows by 0.005 / 0.02 = 0.25 a frame.
    options.frameDelta = 0.005f;
    TestWorld world(options);
    SceneObject& box = MakeBox(world, "Box", {0.0f, 0.0f, 0.0f});
    auto& body = *box.GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetInterpolate(true);
    world.Step(4);
    body.SetVelocity({10.0f, 0.0f, 0.0f});
    // Two physics steps pass here, so that both poses used for rendering come from the moving body
    // before anything is compared.
    world.Step(8);
    // Every frame renders between the last two physics poses (0.2 m apart), by the frame's alpha.
    int between = 0;
    for (int i = 0; i < 8; ++i) {
        world.Step(1);
        float alpha = world.GetEngine().FixedStepAlpha();
        // The body covers 10 × 0.02 = 0.2 m a step and is drawn behind its physics pose: at alpha
        // 0.5 by 0.1 m, at alpha 0 by the full 0.2 m.
        EXPECT_NEAR(box.GetTransform().Position().x, body.Position().x - 0.2f * (1.0f - alpha), 1e-3f);
        // Counts frames that really lie between two poses. With the alpha stuck at 0 the position
        // check would still hold, so that alone would not prove interpolation.
        between += alpha > 0.1f ? 1 : 0;
    }
    EXPECT_GE(between, 4);
}

TEST(Bodies, GravityOffAndDragAndForceModes) {
    TestWorld world(PhysicsOptions());
    SceneObject& a = MakeBox(world, "A", {0, 10, 0}, 2.0f);
    SceneObject& b = MakeBox(world, "B", {5, 10, 0}, 2.0f);
    auto& ba = *a.GetComponent<Rigidbody>();
    auto& bb = *b.GetComponent<Rigidbody>();
    ba.SetUseGravity(false);
    bb.SetUseGravity(false);
    world.Step(1);
    ba.AddForce({0, 0, 2.0f}, ForceMode::Impulse);         // 1 m/s on 2 kg
    bb.AddForce({0, 0, 2.0f}, ForceMode::VelocityChange);  // 2 m/s whatever the mass
    world.Step(1);
    EXPECT_NEAR(ba.Velocity().z, 1.0f, 1e-4f);
    EXPECT_NEAR(bb.Velocity().z, 2.0f, 1e-4f);
    EXPECT_NEAR(a.GetTransform().Position().y, 10.0f, 1e-5f);
    ba.SetDrag(1.0f);
    world.StepSeconds(1.0f);
    // A drag of 1 per second leaves e^-1, about 0.37, of the speed after a second. The tolerance
    // leaves room for damping applied step by step.
    EXPECT_NEAR(ba.Velocity().z, std::exp(-1.0f), 0.02f);
}

TEST(Bodies, KinematicPusherMovesBoxAtItsSpeed) {
    TestWorld world(PhysicsOptions());
    MakeGround(world);
    SceneObject& box = MakeBox(world, "Box", {0.0f, 0.5f, 1.5f}, 10.0f);
    // Without friction the ground does not slow the box, so its speed comes from the pusher alone.
    box.GetComponent<BoxCollider>()->SetFriction(0.0f);
    // The pusher's underside is at 0.6 - 0.5 = 0.1, clear of the ground, and its front face starts
    // 0.5 m short of the box.
    SceneObject& pusher = MakeBox(world, "Pusher", {0.0f, 0.6f, 0.0f}, 100.0f, {2.0f, 1.0f, 1.0f});
    auto& pusherBody = *pusher.GetComponent<Rigidbody>();
    pusherBody.SetKinematic(true);
    world.Step(20);
    Vector3 at = pusherBody.Position();
    for (int i = 0; i < 150; ++i) {
        // 5 m/s over one step is 0.05 m, and 150 steps make 7.5 m. MovePosition has to turn these
        // small moves into a speed that contacts can pass on, or the box would be pushed aside
        // without gaining 5 m/s.
        at += Vector3{0.0f, 0.0f, 5.0f * 0.01f};
        pusherBody.MovePosition(at);
        world.Step(1);
    }
    auto& boxBody = *box.GetComponent<Rigidbody>();
    EXPECT_NEAR(boxBody.Velocity().z, 5.0f, 0.6f);
    // The centres are 1 m apart when the two touch, so 0.9 allows for a slight overlap only.
    EXPECT_GT(box.GetTransform().Position().z, at.z + 0.9f);
    EXPECT_NEAR(pusher.GetTransform().Position().z, at.z, 1e-3f);
}

TEST(Bodies, KinematicRoundTripKeepsTheVelocityTheCallerRestores) {
    TestWorld world(PhysicsOptions());
    SceneObject& car = MakeBox(world, "Car", {0.0f, 5.0f, 0.0f}, 1000.0f);
    auto& body = *car.GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetAngularDrag(0.0f);
    world.Step(1);
    body.SetVelocity({0.0f, 0.0f, 20.0f});
    body.SetAngularVelocity({0.0f, 1.0f, 0.0f});
    world.Step(5);
    // The world-wrap move: kinematic, place, dynamic, velocities back.
    Vector3 v = body.Velocity();
    Vector3 w = body.AngularVelocity();
    // The velocities are read before this switch and written back after the body is dynamic again.
    // That order matters to callers: they restore the motion themselves and do not count on it
    // surviving the kinematic phase.
    body.SetKinematic(true);
    body.SetPosition(body.Position() + Vector3{-4496.0f, 0.0f, 0.0f});
    body.SetKinematic(false);
    body.SetVelocity(v);
    body.SetAngularVelocity(w);
    float xBefore = body.Position().x;
    world.Step(1);
    EXPECT_NEAR(body.Velocity().z, 20.0f, 1e-3f);
    EXPECT_NEAR(body.AngularVelocity().y, 1.0f, 1e-3f);
    // The body moves along z only, so x must not change in this step. Had the jump of 4496 m been
    // taken for motion, it would show here as a huge sideways speed.
    EXPECT_NEAR(car.GetTransform().Position().x, xBefore, 1e-3f);
    EXPECT_LT(car.GetTransform().Position().x, -4000.0f);
}

TEST(Bodies, WritingTheTransformTeleportsAndKeepsVelocity) {
    TestWorld world(PhysicsOptions());
    SceneObject& box = MakeBox(world, "Box", {0.0f, 5.0f, 0.0f});
    auto& body = *box.GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    world.Step(1);
    body.SetVelocity({1.0f, 0.0f, 0.0f});
    world.Step(1);
    // A write to the transform is picked up by the next step as a teleport. The body then moves on
    // at its old speed, 100 + 1 × 0.01 = 100.01, and the jump itself adds no velocity.
    box.GetTransform().SetPosition({100.0f, 5.0f, 0.0f});
    world.Step(1);
    EXPECT_NEAR(body.Position().x, 100.01f, 1e-3f);
    EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-4f);
}

TEST(Bodies, MassChangeAtRunTimeChangesTheResponse) {
    TestWorld world(PhysicsOptions());
    SceneObject& car = MakeBox(world, "Car", {0.0f, 10.0f, 0.0f}, 100.0f);
    auto& body = *car.GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    world.Step(1);
    body.SetMass(1000.0f);
    // 1000 on the new mass of 1000 kg gives 1 m/s; with the old 100 kg it would have been 10.
    body.AddForce({0.0f, 0.0f, 1000.0f}, ForceMode::Impulse);
    world.Step(1);
    EXPECT_NEAR(body.Velocity().z, 1.0f, 1e-4f);
    EXPECT_NEAR(body.Mass(), 1000.0f, 1e-3f);
}

TEST(Bodies, BoneBodiesUnderABodyFollowItWhileKinematicAndFallWhenFreed) {
    TestWorld world(PhysicsOptions());
    MakeGround(world);
    SceneObject& bike = MakeBox(world, "Bike", {0.0f, 5.0f, 0.0f}, 200.0f, {0.4f, 0.6f, 1.8f});
    auto& bikeBody = *bike.GetComponent<Rigidbody>();
    bikeBody.SetUseGravity(false);
    SceneObject& bone = world.Create("Pelvis", &bike.GetTransform());
    bone.GetTransform().SetLocalPosition({1.0f, 1.0f, 0.0f});  // beside the bike, so it falls clear
    auto& boneCollider = bone.AddComponent<CapsuleCollider>();
    boneCollider.SetRadius(0.15f);
    boneCollider.SetHeight(0.5f);
    auto& boneBody = bone.AddComponent<Rigidbody>();
    boneBody.SetMass(10.0f);
    boneBody.SetKinematic(true);
    world.Step(1);
    // A collider belongs to the nearest body above it, starting with its own object. The capsule
    // goes to the bone's body, so the bike keeps only its own box.
    EXPECT_EQ(boneCollider.AttachedRigidbody(), &boneBody);
    EXPECT_EQ(bikeBody.Colliders().size(), 1u);
    bikeBody.SetVelocity({0.0f, 0.0f, 10.0f});
    // The bike covers 5 m in these steps. The check on z allows 0.11 m, just over the 0.1 m
    // travelled in one step, so the bone may trail by a single step but not drift.
    world.Step(50);
    // Riding: the bone stays on the bike.
    EXPECT_NEAR(boneBody.Position().z, bike.GetTransform().Position().z, 0.11f);
    EXPECT_NEAR(boneBody.Position().y, 6.0f, 1e-3f);
    // Crash: the rider is let go and the bone falls to the ground.
    bone.GetTransform().SetParent(nullptr);
    // The bone has left the bike before it turns dynamic, so from here on physics alone moves it.
    // A fall from 6 m takes about 1.1 s, within the two seconds given.
    boneBody.SetKinematic(false);
    world.StepSeconds(2.0f);
    EXPECT_LT(boneBody.Position().y, 0.5f);
    EXPECT_NEAR(bike.GetTransform().Position().y, 5.0f, 1e-3f);
}

TEST(Bodies, LayerChangedAtRunTimeIsSeenByRaysAndTheMatrix) {
    TestWorld world(PhysicsOptions());
    SceneObject& car = MakeBox(world, "Car", {0.0f, 0.0f, 0.0f});
    car.GetComponent<Rigidbody>()->SetKinematic(true);
    world.Step(1);
    const LayerMask ai = Layers::GetMask({"AI"});
    // The same ray is cast before and after the change of layer, so this miss is due to the mask
    // and not to the car's place.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::Down(), 20.0f, ai).has_value());
    car.SetLayer(Layers::NameToLayer("AI"));
    world.Step(1);
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::Down(), 20.0f, ai).has_value());
}

TEST(AxisLock, RollLockedBodyYawedNinetyDegreesDoesNotRollButPitches) {
    TestWorld world(PhysicsOptions());
    SceneObject& bike = MakeBox(world, "Bike", {0.0f, 10.0f, 0.0f}, 200.0f, {0.4f, 1.0f, 2.0f});
    auto& body = *bike.GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetAngularDrag(0.0f);
    bike.GetTransform().SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    // The lock is on the body's own z axis, which points along world X after the yaw. A lock on
    // the world's axis would let the torque below roll the bike.
    body.SetConstraints(kFreezeRotationZ);
    world.Step(1);
    // Roll torque about the body's own forward axis (world X after the yaw).
    Vector3 forward = bike.GetTransform().Forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
    for (int i = 0; i < 50; ++i) {
        body.AddTorque(forward * 500.0f);
        world.Step(1);
    }
    // Fifty steps of a 500 torque about the locked axis must leave no spin at all, not just a
    // small one.
    EXPECT_LT(body.AngularVelocity().Magnitude(), 1e-4f);
    EXPECT_LT(Quaternion::Angle(bike.GetTransform().Rotation(), Quaternion::Euler(0.0f, 90.0f, 0.0f)), 0.01f);
    // Pitch torque about the body's right axis still turns it.
    Vector3 right = bike.GetTransform().Right();
    for (int i = 0; i < 50; ++i) {
        body.AddTorque(right * 500.0f);
        world.Step(1);
    }
    // Turned into the body's own frame, where pitch is x and roll is z. World axes would mix the
    // two up after a 90 degree yaw.
    Vector3 localSpin = Quaternion::Inverse(body.Rotation()) * body.AngularVelocity();
    EXPECT_GT(std::fabs(localSpin.x), 0.1f);
    EXPECT_NEAR(localSpin.z, 0.0f, 1e-4f);
    EXPECT_GT(Quaternion::Angle(bike.GetTransform().Rotation(), Quaternion::Euler(0.0f, 90.0f, 0.0f)), 1.0f);
}

TEST(NoTunnelling, BodyAtEightyMetresPerSecondStopsAtAThinWall) {
    // A single box (Bullet's own sweep) and a box with a moved centre of mass and a second
    // collider (a compound, swept by the world); 0.8 m per step against walls of 0.5 and 0.1 m.
    struct Case {
        float wall;
        bool compound;
    };
    for (const Case c : {Case{0.5f, false}, Case{0.5f, true}, Case{0.1f, false}, Case{0.1f, true}}) {
        TestWorld world(PhysicsOptions());
        SceneObject& wall = world.Create("Wall");
        wall.GetTransform().SetPosition({0.0f, 0.0f, 20.0f});
        wall.AddComponent<BoxCollider>().SetSize({20.0f, 20.0f, c.wall});
        // From z = 0.07 at 0.8 m a step the centre would go from 19.27 straight to 20.07. At the
        // first place the box does not touch the wall yet, and at the next its centre is past the
        // wall's middle, so only a sweep between steps can stop it in front.
        SceneObject& box = MakeBox(world, "Bullet", {0.0f, 0.0f, 0.07f}, 1.0f, {0.3f, 0.3f, 0.3f});
        auto& body = *box.GetComponent<Rigidbody>();
        if (c.compound) {
            body.SetCenterOfMass({0.0f, -0.1f, 0.0f});
            SceneObject& fin = world.Create("Fin", &box.GetTransform());
            fin.GetTransform().SetLocalPosition({0.0f, 0.2f, 0.0f});
            fin.AddComponent<BoxCollider>().SetSize({0.05f, 0.1f, 0.3f});
        }
        body.SetUseGravity(false);
        body.SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        world.Step(1);
        body.SetVelocity({0.0f, 0.0f, 80.0f});
        // Unhindered, 60 steps would carry the body 48 m, far beyond the wall.
        world.Step(60);
        // The near side of the wall: 19.75 for the thick one, 19.95 for the thin one.
        const float face = 20.0f - c.wall / 2.0f;
        EXPECT_LT(box.GetTransform().Position().z, face) << c.wall << " " << c.compound;
        // The lower bound catches a body that never got to the wall or was thrown far back from
        // it.
        EXPECT_GT(box.GetTransform().Position().z, face - 5.0f) << c.wall << " " << c.compound;
        EXPECT_LT(body.Velocity().z, 1.0f) << c.wall << " " << c.compound;
    }
}

// --- rays ---------------------------------------------------------------------------------------

TEST(Rays, LayerMaskTableWithTriggerAboveGroundIgnored) {
    TestWorld world(PhysicsOptions());
    const int road = Layers::NameToLayer("Road");
    const int ai = Layers::NameToLayer("AI");
    MakeGround(world, 0.0f, 50.0f, road);
    SceneObject& car = world.Create("Car");
    car.SetLayer(ai);
    car.GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
    car.AddComponent<BoxCollider>();
    SceneObject& trigger = world.Create("Mission");
    trigger.GetTransform().SetPosition({0.0f, 5.0f, 0.0f});
    trigger.AddComponent<BoxCollider>().SetTrigger(true);
    world.Step(1);

    struct Case {
        LayerMask mask;
        // The trigger stays on the Default layer, so two of the Default rows differ in this alone:
        // UseGlobal passes through the trigger and finds nothing, Collide hits it.
        QueryTriggerInteraction triggers;
        const char* expected;  // name of the object hit, or "" for none
        // Measured down from y = 10: the trigger's top at 5.5 gives 4.5, the car's top at 2.5
        // gives 7.5 and the ground at 0 gives 10.
        float distance;
    };
    const Case cases[] = {
        {kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, "Car", 10.0f - 2.5f},
        {Layers::GetMask({"Road"}), QueryTriggerInteraction::UseGlobal, "Ground", 10.0f},
        {Layers::GetMask({"AI"}), QueryTriggerInteraction::UseGlobal, "Car", 7.5f},
        {Layers::GetMask({"Player", "Water"}), QueryTriggerInteraction::UseGlobal, "", 0.0f},
        {Layers::GetMask({"Default"}), QueryTriggerInteraction::UseGlobal, "", 0.0f},
        {Layers::GetMask({"Default"}), QueryTriggerInteraction::Collide, "Mission", 4.5f},
        {Layers::GetMask({"Road", "Default"}), QueryTriggerInteraction::Ignore, "Ground", 10.0f},
    };
    for (const Case& c : cases) {
        auto hit = Physics::Raycast({0.0f, 10.0f, 0.0f}, Vector3::Down(), 100.0f, c.mask, c.triggers);
        if (std::string(c.expected).empty()) {
            EXPECT_FALSE(hit.has_value()) << c.mask;
            continue;
        }
        ASSERT_TRUE(hit.has_value()) << c.expected;
        EXPECT_EQ(hit->GetObject().Name(), c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.expected;
        EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
        EXPECT_EQ(hit->collider->Layer(), hit->GetObject().Layer());
    }
    auto all = Physics::RaycastAll({0.0f, 10.0f, 0.0f}, Vector3::Down(), 100.0f, kAllLayers,
                                   QueryTriggerInteraction::Collide);
    ASSERT_EQ(all.size(), 3u);
    // The hits come back nearest first, whatever order the objects were created in.
    EXPECT_EQ(all[0].GetObject().Name(), "Mission");
    EXPECT_EQ(all[1].GetObject().Name(), "Car");
    EXPECT_EQ(all[2].GetObject().Name(), "Ground");
    // The road is 10 m away and this ray is 5 m long.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::Down(), 5.0f, Layers::GetMask({"Road"})).has_value());
    // A zero direction counts as a miss and is no error.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::Zero()).has_value());
}

TEST(Rays, ColliderAddedThisFrameIsHitAtItsCurrentPlace) {
    TestWorld world(PhysicsOptions());
    world.Step(1);
    SceneObject& road = world.Create("Road");
    road.AddComponent<BoxCollider>().SetSize({10, 1, 10});
    road.GetTransform().SetPosition({100.0f, 0.0f, 0.0f});  // moved after the collider was added
    // No step has run since the collider was added and moved, so the query itself must bring in
    // the new shape at its latest place.
    auto hit = Physics::Raycast({100.0f, 10.0f, 0.0f}, Vector3::Down());
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
}

TEST(Rays, ShapesAnswerRaysWhereTheyAre) {
    TestWorld world(PhysicsOptions());
    SceneObject& ball = world.Create("Ball");
    ball.GetTransform().SetPosition({10, 0, 0});
    ball.AddComponent<SphereCollider>().SetRadius(2.0f);
    SceneObject& pill = world.Create("Pill");
    pill.GetTransform().SetPosition({20, 0, 0});
    auto& capsule = pill.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.5f);
    // The height includes the round ends: the top is at 4 / 2 = 2, not at 2.5.
    capsule.SetHeight(4.0f);
    SceneObject& hull = world.Create("Hull");
    hull.GetTransform().SetPosition({30, 0, 0});
    auto& hullCollider = hull.AddComponent<MeshCollider>();
    ASSERT_TRUE(hullCollider.SetConvexPoints({{-1, -1, -1}, {1, -1, -1}, {0, 3, 0}, {0, -1, 1}}));
    SceneObject& mesh = world.Create("Mesh");
    mesh.GetTransform().SetPosition({40, 1, 0});
    ASSERT_TRUE(mesh.AddComponent<MeshCollider>().SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}},
                                                          {0, 2, 1, 0, 3, 2}));
    SceneObject& terrain = world.Create("Terrain");
    terrain.GetTransform().SetPosition({100, 0, 100});
    HeightfieldData grid;
    grid.width = 3;
    grid.depth = 3;
    grid.cellSizeX = grid.cellSizeZ = 10.0f;
    // Only the middle of the nine points is raised. The object's position is a corner of the grid,
    // so with 10 m cells the peak stands at (110, 110), and halfway towards the edge, at x = 105,
    // the slope is at 2.
    grid.heights = {0, 0, 0, 0, 4, 0, 0, 0, 0};
    ASSERT_TRUE(terrain.AddComponent<TerrainCollider>().SetHeights(grid));
    world.Step(1);

    struct Case {
        // Only x and z are used; the ray starts at a height of 50 whatever y says.
        Vector3 x;
        const char* name;
        float topY;
    };
    const Case cases[] = {{{10, 0, 0}, "Ball", 2.0f},       {{20, 0, 0}, "Pill", 2.0f},
                          {{30, 0, 0}, "Hull", 3.0f},       {{40, 0, 0}, "Mesh", 1.0f},
                          {{110, 0, 110}, "Terrain", 4.0f}, {{105, 0, 110}, "Terrain", 2.0f}};
    for (const Case& c : cases) {
        auto hit = Physics::Raycast({c.x.x, 50.0f, c.x.z}, Vector3::Down());
        ASSERT_TRUE(hit.has_value()) << c.name;
        EXPECT_EQ(hit->GetObject().Name(), c.name);
        EXPECT_NEAR(hit->point.y, c.topY, 0.05f) << c.name;
    }
}

TEST(Rays, BadMeshAndGridDataIsRefusedAndTheOldShapeKept) {
    TestWorld world(PhysicsOptions());
    SceneObject& mesh = world.Create("Mesh");
    auto& collider = mesh.AddComponent<MeshCollider>();
    ASSERT_TRUE(collider.SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}}, {0, 2, 1}));
    std::string error;
    // Index 3 points past the single vertex. The calls after it fail for two indices, which make
    // no triangle, and for a vertex that is not a number.
    EXPECT_FALSE(collider.SetMesh({{0, 0, 0}}, {0, 0, 3}, &error));
    EXPECT_NE(error.find("out of range"), std::string::npos);
    EXPECT_FALSE(collider.SetMesh({{0, 0, 0}}, {0, 0}, &error));
    EXPECT_FALSE(collider.SetMesh({{0, NAN, 0}}, {}, &error));
    // The three vertices of the first, good mesh are still there: a refused call changes nothing.
    EXPECT_EQ(collider.Vertices().size(), 3u);
    auto& terrain = world.Create("Terrain").AddComponent<TerrainCollider>();
    HeightfieldData grid;
    grid.width = 2;
    grid.depth = 2;
    // Two by two points need four heights, and this is one short.
    grid.heights = {0, 0, 0};
    EXPECT_FALSE(terrain.SetHeights(grid, &error));
    grid.heights = {0, 0, 0, INFINITY};
    EXPECT_FALSE(terrain.SetHeights(grid, &error));
    grid.width = TerrainCollider::kMaxSide + 1;
    EXPECT_FALSE(terrain.SetHeights(grid, &error));
    // No grid was ever accepted, so the collider still has its empty one.
    EXPECT_EQ(terrain.Heights().width, 0);
}

// --- notices --------------------------------------------------------------------------------------

struct TriggerScene {
    // Sets up a trigger zone covering z 8 to 12 and a rider 1 m long that starts outside it at the
    // origin. The rider has no gravity, so it moves only as a test tells it to. The pointers kept
    // here are borrowed from objects in the world and must not be used after it, or after the
    // object is destroyed.
    explicit TriggerScene(TestWorld& world) {
        SceneObject& zone = world.Create("Zone");
        zone.GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
        zone.AddComponent<BoxCollider>().SetSize({4.0f, 4.0f, 4.0f});
        zone.GetComponent<BoxCollider>()->SetTrigger(true);
        zoneNotices = &zone.AddComponent<NoticeRecorder>();
        SceneObject& rider = MakeBox(world, "Rider", {0.0f, 0.0f, 0.0f});
        rider.GetComponent<Rigidbody>()->SetUseGravity(false);
        riderNotices = &rider.AddComponent<NoticeRecorder>();
        body = rider.GetComponent<Rigidbody>();
        this->rider = &rider;
    }
    NoticeRecorder* zoneNotices;
    NoticeRecorder* riderNotices;
    Rigidbody* body;
    SceneObject* rider;
};

TEST(Notices, PassingThroughATriggerGivesOneEnterAndOneExit) {
    TestWorld world(PhysicsOptions());
    TriggerScene scene(world);
    world.Step(1);
    scene.body->SetVelocity({0.0f, 0.0f, 10.0f});
    // The rider covers 25 m, so it goes in on one side and fully out on the other.
    world.StepSeconds(2.5f);
    EXPECT_GT(scene.rider->GetTransform().Position().z, 15.0f);
    // Both sides are told, and each notice names the other object.
    EXPECT_EQ(scene.zoneNotices->events, (std::vector<std::string>{"enter:Rider", "exit:Rider"}));
    EXPECT_EQ(scene.riderNotices->events, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
}

TEST(Notices, RestingInsideATriggerIsNotRepeated) {
    TestWorld world(PhysicsOptions());
    // The ground is level with the zone's underside at -2, so the rider comes to rest at -1.5,
    // still inside.
    MakeGround(world, -2.0f);
    TriggerScene scene(world);
    scene.body->SetUseGravity(true);
    scene.rider->GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
    world.StepSeconds(6.0f);  // lands, rests and falls asleep inside
    // Sleep is the case that matters: a body that has stopped being simulated must not look as if
    // it had left, nor enter again.
    EXPECT_TRUE(scene.body->IsSleeping());
    EXPECT_EQ(scene.zoneNotices->events, (std::vector<std::string>{"enter:Rider"}));
}

TEST(Notices, DeactivatingDestroyingOrDisablingInsideATriggerSendsTheExit) {
    for (int how = 0; how < 3; ++how) {
        TestWorld world(PhysicsOptions());
        TriggerScene scene(world);
        scene.rider->GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
        world.Step(3);
        ASSERT_EQ(scene.zoneNotices->events, (std::vector<std::string>{"enter:Rider"})) << how;
        if (how == 0) scene.rider->SetActive(false);
        if (how == 1) Destroy(scene.rider);
        if (how == 2) scene.rider->GetComponent<BoxCollider>()->SetEnabled(false);
        world.Step(3);
        // In the destroyed case the exit still carries the rider's name. Only the zone's recorder
        // is read here, because the rider and its recorder may be gone.
        EXPECT_EQ(scene.zoneNotices->events, (std::vector<std::string>{"enter:Rider", "exit:Rider"})) << how;
    }
}

TEST(Notices, SwitchingKinematicInsideATriggerIsNotALeave) {
    TestWorld world(PhysicsOptions());
    TriggerScene scene(world);
    scene.rider->GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
    world.Step(3);
    scene.body->SetKinematic(true);
    world.Step(3);
    scene.body->SetKinematic(false);
    world.Step(3);
    // One enter for all nine steps: a change of body type in place gives neither an exit nor a
    // second enter.
    EXPECT_EQ(scene.zoneNotices->events, (std::vector<std::string>{"enter:Rider"}));
}

TEST(Notices, TriggerOnAChildOfABodyReportsToTheBodyToo) {
    TestWorld world(PhysicsOptions());
    MakeGround(world);
    SceneObject& bike = MakeBox(world, "Bike", {0.0f, 3.0f, 0.0f}, 100.0f);
    auto& bikeNotices = bike.AddComponent<NoticeRecorder>();
    SceneObject& sensor = world.Create("Sensor", &bike.GetTransform());
    // The sensor reaches from 0.6 to 0.2 below the bike's centre. The bike's own underside is at
    // 0.5, so the sensor dips 0.1 m into the ground once the bike rests on it.
    sensor.GetTransform().SetLocalPosition({0.0f, -0.4f, 0.0f});
    auto& sensorBox = sensor.AddComponent<BoxCollider>();
    sensorBox.SetSize({1.2f, 0.4f, 1.2f});
    sensorBox.SetTrigger(true);
    auto& sensorNotices = sensor.AddComponent<NoticeRecorder>();
    world.StepSeconds(2.0f);
    EXPECT_EQ(sensorBox.AttachedRigidbody(), bike.GetComponent<Rigidbody>());
    EXPECT_EQ(sensorNotices.Count("enter:Ground"), 1);
    // The trigger notice goes to the sensor's own object and also to the object holding the body.
    // The collision notice below comes from the bike's solid box.
    EXPECT_EQ(bikeNotices.Count("enter:Ground"), 1);
    EXPECT_EQ(bikeNotices.Count("collide:Ground"), 1);
}

TEST(Notices, CollisionEnterCarriesContactsAndRelativeVelocity) {
    TestWorld world(PhysicsOptions());
    MakeGround(world);
    // The extra 0.5 is half the box, so its underside has exactly 1.25 m to fall: the square root
    // of 2 × 9.81 × 1.25 is about 4.95 m/s.
    SceneObject& box = MakeBox(world, "Box", {0.0f, 0.5f + 1.25f, 0.0f}, 2.0f);
    auto& boxNotices = box.AddComponent<NoticeRecorder>();
    auto& groundNotices = world.GetScene().Find("Ground")->AddComponent<NoticeRecorder>();
    world.StepSeconds(1.5f);
    ASSERT_EQ(boxNotices.collisions.size(), 1u);
    const Collision& hit = boxNotices.collisions[0];
    EXPECT_EQ(hit.GetObject().Name(), "Ground");
    // The ground has a collider but no body, so the pointer is null and a handler must test it
    // before use.
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f);  // from the ground towards the box
    EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);
    // Fallen 1.25 m: about 4.95 m/s downwards, so the ground comes up at the box.
    EXPECT_NEAR(hit.relativeVelocity.y, 4.95f, 0.2f);
    EXPECT_GT(hit.impulse.y, 0.0f);
    ASSERT_EQ(groundNotices.collisions.size(), 1u);
    // The same contact told from the ground's side: the normal and the relative velocity change
    // sign, and the other body is now the box's.
    EXPECT_NEAR(groundNotices.collisions[0].contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(groundNotices.collisions[0].relativeVelocity.y, -4.95f, 0.2f);
    EXPECT_EQ(groundNotices.collisions[0].rigidbody, box.GetComponent<Rigidbody>());
}

TEST(Notices, CollisionMatrixLetsIgnoredLayersPassThrough) {
    TestWorld world(PhysicsOptions());
    const int player = Layers::NameToLayer("Player");
    const int ai = Layers::NameToLayer("AI");
    Physics::IgnoreLayerCollision(player, ai, true);
    MakeGround(world, 0.0f, 200.0f, ai);
    SceneObject& box = MakeBox(world, "Box", {0.0f, 2.0f, 0.0f});
    box.SetLayer(player);
    world.StepSeconds(1.0f);
    // A free fall of one second is about 4.9 m, so a box that nothing stops is well below -1 by
    // now.
    EXPECT_LT(box.GetTransform().Position().y, -1.0f);
    // Asked with the layers the other way round: the setting holds for the pair and not for one
    // order of it.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(ai, player));
    // Back on: a second box lands.
    Physics::ResetCollisionMatrix();
    SceneObject& second = MakeBox(world, "Second", {5.0f, 2.0f, 0.0f});
    second.SetLayer(player);
    world.StepSeconds(2.0f);
    EXPECT_NEAR(second.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST(Notices, SwitchingCollisionsOffLetsBodiesThrough) {
    TestWorld world(PhysicsOptions());
    MakeGround(world);
    SceneObject& box = MakeBox(world, "Box", {0.0f, 2.0f, 0.0f});
    box.GetComponent<Rigidbody>()->SetDetectCollisions(false);
    world.StepSeconds(1.0f);
    EXPECT_LT(box.GetTransform().Position().y, -1.0f);
    EXPECT_FALSE(Physics::Raycast({0, 10, -0.0f}, Vector3::Down(), 100.0f, kAllLayers).has_value() &&
                 Physics::Raycast({0, 10, 0}, Vector3::Down())->GetObject().Name() == "Box");
}

}  // namespace
}  // namespace tr::test

namespace tr::test {
namespace {

TEST(EngineState, EachEngineHasItsOwnWorldAndStartsWithTheSwitchesOff) {
    {
        TestWorld world(PhysicsOptions());
        EXPECT_EQ(PhysicsWorld::Current(), nullptr) << "nothing physical yet";
        SceneObject& box = MakeBox(world, "Box", {0.0f, 10.0f, 0.0f});
        ASSERT_NE(PhysicsWorld::Current(), nullptr);
        world.Step(3);
        // Both switches are left on when this block ends, so the checks after it show that they
        // went with their engine.
        WheelCollider::SetLinearFriction(true);
        PhysicsDebugDraw::SetEnabled(true);
        EXPECT_TRUE(WheelCollider::LinearFriction());
        EXPECT_TRUE(PhysicsDebugDraw::Enabled());
        Destroy(&box);
        world.Step(1);
        EXPECT_EQ(PhysicsWorld::Current(), nullptr) << "the world goes with the last thing physical";
    }
    // A new engine starts over with nothing to reset by hand.
    TestWorld world(PhysicsOptions());
    EXPECT_FALSE(WheelCollider::LinearFriction());
    EXPECT_FALSE(PhysicsDebugDraw::Enabled());
    MakeBox(world, "Box", {0.0f, 10.0f, 0.0f});
    world.Step(2);
    ASSERT_NE(PhysicsWorld::Current(), nullptr);
    // Two and not five: the count starts again with the new world and does not include the three
    // steps of the first.
    EXPECT_EQ(PhysicsWorld::Current()->StepCount(), 2);
}

TEST(DebugView, CollidersWheelRaysAndContactsBecomeLines) {
    TestWorld world(PhysicsOptions());
    MakeGround(world);
    WheelRig rig = MakeWheelRig(world, {0.0f, 0.8f, 0.0f}, 1000.0f, {1.6f, 0.4f, 3.0f}, FourMounts());
    MakeBox(world, "Crate", {5.0f, 0.5f, 0.0f});
    // A second on the ground lets the wheels take the load, so that there are forces and contacts
    // to draw.
    world.StepSeconds(1.0f);
    PhysicsDebugDraw::Options options;
    options.focus = {0.0f, 0.0f, 0.0f};
    std::vector<DebugLine> lines = PhysicsDebugDraw::Collect(options);
    int rays = 0;
    int forces = 0;
    int boxes = 0;
    for (const DebugLine& line : lines) {
        // The lines carry no kind, so they are told apart by colour and direction: green ones
        // pointing straight down are wheel rays, magenta ones are wheel forces and yellow ones are
        // the edges of awake bodies.
        bool green = line.color.g > 0.9f && line.color.r < 0.2f && line.color.b < 0.2f;
        bool magenta = line.color.r > 0.9f && line.color.b > 0.9f && line.color.g < 0.3f;
        bool vertical =
            std::fabs(line.from.x - line.to.x) < 1e-3f && std::fabs(line.from.z - line.to.z) < 1e-3f;
        if (green && vertical && line.from.y > line.to.y) ++rays;
        if (magenta) ++forces;
        if (line.color.r > 0.9f && line.color.g > 0.8f && line.color.b < 0.2f) ++boxes;  // awake bodies
    }
    // One ray and one force for each of the four wheels.
    EXPECT_EQ(rays, 4);
    EXPECT_EQ(forces, 4);
    EXPECT_GE(boxes, 12);  // at least the rig's box edges
    // Far from the focus nothing is drawn; the cap holds.
    options.focus = {1000.0f, 0.0f, 1000.0f};
    options.radius = 10.0f;
    EXPECT_TRUE(PhysicsDebugDraw::Collect(options).empty());
    options.focus = {};
    options.radius = 150.0f;
    options.maxLines = 5;
    // The scene gives well over five lines, as the counts above show, so exactly five means that
    // the cap cut the list.
    EXPECT_EQ(PhysicsDebugDraw::Collect(options).size(), 5u);
    (void)rig;
}

}  // namespace
}  // namespace tr::test
