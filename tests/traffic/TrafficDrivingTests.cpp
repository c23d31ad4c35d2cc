/*
 * Runs vehicles on small hand-built lane networks and checks how they speed up, queue, honk, enter
 * lanes, react to hits and follow the ground. A test builds a TestWorld, puts a TrafficScene on
 * it, places vehicles by road, lane and progress, and then steps the world or calls the manager
 * and the car handler directly. Results come from two places joined by the vehicle id: the lane
 * record returned by Find and the body in the manager's CarObjects. Where a state would be slow or
 * random to reach, its record or manager fields are written by hand before the step that reads
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TrafficTestKit.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "traffic/AICarHandler.h"

namespace tr {
namespace {

using test::MakeSmallNetwork;
using test::MakeStraightLanes;
using test::TestWorld;
using test::TrafficScene;

/// Road ground under the lanes of MakeStraightLanes: one wide static box on the "Road" layer.
SceneObject& MakeRoadGround(TestWorld& world, float top = 0.0f) {
    SceneObject& ground = world.Create("Road Ground");
    ground.SetLayer(Layers::NameToLayer("Road"));
    // The box is 1 m high, so a centre half a metre below top puts its upper face exactly at top:
    // for 0.4 the centre is at -0.1. Along z it covers -200 to 1200, more than the longest lane
    // used here.
    ground.GetTransform().SetPosition({0.0f, top - 0.5f, 500.0f});
    ground.AddComponent<BoxCollider>().SetSize({400.0f, 1.0f, 1400.0f});
    // The ray budget test casts onto this box without ever stepping the world, so the new position
    // has to reach the physics side here.
    Physics::SyncTransforms();
    return ground;
}

// Speed is a 0 to 1 factor and progress a fraction of the lane, so progress times 600 gives
// metres: 15 m is 0.025 of this lane. The tolerances allow for about one frame, which is 1/60 of
// speed during the ramp and 0.25 m of travel at full speed.
TEST(TrafficDriving, AVehicleReachesFullSpeedInOneSecondAndThenCoversFifteenMetresASecond) {
    TestWorld world;
    TrafficScene traffic(world, MakeStraightLanes(world, 1, 600.0f));
    const int id = traffic.SpawnAt(0, 0, 0.1f, 0.0f);
    world.StepSeconds(1.0f);
    AIVehicleLaneData& record = *traffic.Find(id);
    EXPECT_NEAR(record.VehicleSpeed, 1.0f, 1.0f / 60.0f + 1e-4f);
    const float before = record.VehicleProgress;
    world.StepSeconds(1.0f);
    EXPECT_NEAR((traffic.Find(id)->VehicleProgress - before) * 600.0f, 15.0f, 0.3f);
    EXPECT_FLOAT_EQ(traffic.Find(id)->VehicleSpeed, 1.0f);
}

// The front vehicle stands at z 500 and the queued one at z 490, closer than the 15 m gap, so the
// queued one is blocked at once. It takes over the front vehicle's reason in all four cases, while
// the horn sounds only in the nearer two.
TEST(TrafficDriving, QueuedVehiclesHonkAtAPlayerBlockageOnlyNearby) {
    struct Case {
        float playerDistance;  // from the queued vehicle
        bool honks;
    };
    const Case cases[] = {
        {30.0f, true},    // mode 0
        {100.0f, true},   // mode 1
        {170.0f, false},  // mode 2: silent
        {400.0f, false},  // mode 3: silent
    };
    for (const Case& c : cases) {
        TestWorld world;
        TrafficScene traffic(world, MakeStraightLanes(world, 1, 1000.0f));
        const int front = traffic.SpawnAt(0, 0, 0.500f, 0.0f);
        const int queued = traffic.SpawnAt(0, 0, 0.490f, 0.0f);
        // Written by hand so that the queue has a player blockage to pass back, although the
        // player is not on the lane.
        traffic.Find(front)->LastBlockageReason = BlockageType::Player;
        traffic.Find(front)->TimeUntilNextProgressCheck = 1000.0f;  // it stays put and blocked
        // Standing 40 m to the side keeps the player out of the lane's own band, so the reason
        // checked below can only come from the front record.
        traffic.MovePlayer({40.0f, 0.0f, 490.0f - c.playerDistance});
        world.Step();
        AIVehicleLaneData& record = *traffic.Find(queued);
        AudioSource& horn = *traffic.manager->CarObjects[static_cast<std::size_t>(queued)].HornAudio;
        EXPECT_EQ(record.LastBlockageReason, BlockageType::Player) << c.playerDistance;
        EXPECT_EQ(horn.IsPlaying(), c.honks) << c.playerDistance;
        if (!c.honks) continue;
        const float coolDown = record.TimeUntilHornCanBeUsedAgain;
        // The cool-down is drawn from a range of 1 to 5 seconds and may already have lost one
        // frame when it is read, hence the slightly smaller lower bound.
        EXPECT_GE(coolDown, 1.0f - 1.0f / 60.0f);
        EXPECT_LE(coolDown, 5.0f);
        EXPECT_GE(horn.Pitch(), 0.9f);
        EXPECT_LE(horn.Pitch(), 1.1f);
        // Without this stop the first honk could still be playing, and the silence check below
        // could not tell it from a second one.
        horn.Stop();
        world.StepSeconds(0.9f);  // within the shortest cool-down: silent
        EXPECT_FALSE(horn.IsPlaying());
    }
}

// Asks CanJoinLane directly, with no stepping, so each row tests one entry decision on a fresh
// network. An occupant is described by road, lane and progress.
TEST(TrafficDriving, IntersectionRulesDecideWhoEnters) {
    // Small network: road 0 lane 0 ends at the junction (road 1): lane 0 "Turn" (free turn) and
    // lane 1 "Ahead" (waits for a clear junction); road 2 the exits.
    struct Case {
        const char* what;
        int occupiedRoad, occupiedLane;  // -1: none
        float occupiedAt;
        bool closeJunction;
        int askRoad, askLane;
        bool joins;
    };
    // The required gap is 15 m. On the 20 m straight-on path a vehicle at 0.05 is 1 m in and
    // blocks the entry, while one at 0.9 is 18 m in and lets the next one follow. On the 14 m turn
    // no progress reaches 15 m, so an occupant blocks it until it has left.
    const Case cases[] = {
        {"a free turn is entered while the crossing path is taken", 1, 1, 0.05f, false, 1, 0, true},
        {"a crossing path ignores a vehicle on the free turn", 1, 0, 0.05f, false, 1, 1, true},
        {"a closed junction is never entered, however empty", -1, -1, 0.0f, true, 1, 0, false},
        {"an ordinary road with a vehicle on its first gap is refused", 2, 0, 0.05f, false, 2, 0, false},
        {"a vehicle that entered this frame (progress 0) blocks the entry too", 2, 0, 0.0f, false, 2, 0,
         false},
        {"an empty ordinary road is entered", -1, -1, 0.0f, false, 2, 1, true},
        {"a free turn with a vehicle on its own first gap is refused", 1, 0, 0.05f, false, 1, 0, false},
        {"a path waiting for a clear junction keeps the gap to one on itself", 1, 1, 0.05f, false, 1, 1,
         false},
        {"a junction path entered this frame (progress 0) blocks the next vehicle", 1, 0, 0.0f, false, 1, 0,
         false},
        // A path shorter than the gap (the 14 m turn) takes one vehicle at a time.
        {"a junction path is entered once its vehicle is a gap on (straight on is 20 m)", 1, 1, 0.9f, false,
         1, 1, true},
    };
    for (const Case& c : cases) {
        TestWorld world;
        TrafficScene traffic(world, MakeSmallNetwork(world));
        if (c.occupiedRoad >= 0) {
            Lane& lane = traffic.LaneAt(c.occupiedRoad, c.occupiedLane);
            // The record needs an index that exists in CarObjects, so an empty entry is added
            // first and its position becomes the vehicle id. No body is spawned, as only the
            // record's place on the lane matters.
            traffic.manager->CarObjects.emplace_back();
            lane.ActiveAIVehicles.emplace_back(static_cast<int>(traffic.manager->CarObjects.size()) - 1,
                                               c.occupiedAt, 1.0f);
        }
        if (c.closeJunction) traffic.manager->CloseIntersection(0);
        // The asking vehicle is a loose record that is on no lane, and its id differs from the
        // occupant's, so the occupant cannot be mistaken for the asker itself.
        AIVehicleLaneData asking(99, 1.0f, 0.0f);
        asking.CalculationMode = 0;
        EXPECT_EQ(traffic.manager->CanJoinLane(traffic.LaneAt(c.askRoad, c.askLane), asking, 0.1f, true),
                  c.joins)
            << c.what;
    }
    // A straight-on path waits while another waiting path of the junction holds a vehicle.
    TestWorld world;
    TrafficScene traffic(world, MakeSmallNetwork(world));
    Lane& turn = traffic.LaneAt(1, 0);
    // With the flag cleared the turn is no longer a free one. In the table a vehicle on it let
    // lane 1 through; here one halfway along it holds lane 1 back.
    turn.DontWaitForThisLane = false;
    traffic.manager->CarObjects.emplace_back();
    turn.ActiveAIVehicles.emplace_back(0, 0.5f, 1.0f);
    EXPECT_FALSE(
        traffic.manager->CanJoinLane(traffic.LaneAt(1, 1), AIVehicleLaneData(1, 1.0f, 0.0f), 0.1f, true));
    traffic.manager->SetActiveMap(0);  // clears closed roads only
    EXPECT_FALSE(traffic.manager->TrafficData[0].RoadData[1].RoadClosed);
}

TEST(TrafficDriving, AVehicleWaitsAtTheLaneEndUntilEveryJointLaneIsFree) {
    TestWorld world;
    // Lane 0 continues on lanes 1 and 2 (ordinary roads); a vehicle stands at the start of lane 2.
    MapTrafficData network = MakeStraightLanes(world, 3, 300.0f);
    // Each joint is a road and lane pair. The count is stored apart from the list, so both are
    // changed together, and before the network is moved into the scene.
    network.RoadData[0].Lanes[0].JointLanes = {{1, 0}, {2, 0}};
    network.RoadData[0].Lanes[0].JointLaneCount = 2;
    TrafficScene traffic(world, std::move(network));
    // At 0.99 of 300 m the vehicle is 3 m from the end at full speed, so it arrives well within
    // the first second. The blocker at 0.02 is 6 m into lane 2, inside the 15 m gap.
    const int waiting = traffic.SpawnAt(0, 0, 0.99f, 1.0f);
    const int blocker = traffic.SpawnAt(2, 0, 0.02f, 0.0f);
    AIVehicleLaneData& held = *traffic.Find(blocker);
    held.TimeUntilNextProgressCheck = 1000.0f;  // it does not move off
    world.StepSeconds(1.0f);
    int road = -1;
    AIVehicleLaneData* record = traffic.Find(waiting, &road);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(road, 0) << "lane 1 is free, but lane 2's entry is not";
    // Progress is held at exactly 1 and speed drops to 0: the vehicle neither runs past the end
    // nor leaves its lane's list while it waits.
    EXPECT_FLOAT_EQ(record->VehicleProgress, 1.0f);
    EXPECT_FLOAT_EQ(record->VehicleSpeed, 0.0f);
    // The entry clears: the vehicle moves on to one of the two.
    traffic.Find(blocker)->VehicleProgress = 0.5f;
    // At 0.5 the blocker is 150 m in, far beyond the gap, so both entries are open. Which lane
    // gets picked is not fixed, so either is accepted.
    world.StepSeconds(1.5f);
    // Looked up again because the vehicle may now be listed on another road, which also updates
    // road.
    record = traffic.Find(waiting, &road);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(road == 1 || road == 2) << road;
    EXPECT_EQ(traffic.LaneAt(0, 0).TotalActiveAIVehicles, 0);
}

// The lane is left without joints, in both the list and the count. The vehicle starts 10 m before
// the end; even from a standstill it covers 7.5 m in the first second and 15 m a second after
// that, so three seconds are enough to arrive and stop.
TEST(TrafficDriving, ADeadEndHoldsItsVehicleForGood) {
    TestWorld world;
    MapTrafficData network = MakeStraightLanes(world, 1, 200.0f);
    network.RoadData[0].Lanes[0].JointLanes.clear();
    network.RoadData[0].Lanes[0].JointLaneCount = 0;
    TrafficScene traffic(world, std::move(network));
    const int id = traffic.SpawnAt(0, 0, 0.95f);
    world.StepSeconds(3.0f);
    EXPECT_FLOAT_EQ(traffic.Find(id)->VehicleProgress, 1.0f);
    EXPECT_FLOAT_EQ(traffic.Find(id)->VehicleSpeed, 0.0f);
    // A long wait is set for a vehicle with nowhere to go, so it is not checked again every few
    // frames.
    EXPECT_GT(traffic.Find(id)->TimeUntilNextProgressCheck, 5.0f);
}

/// A player-layer body to hit traffic with.
Collision HitBy(SceneObject& other, float speed) {
    Collision collision;
    // The other object must already have a collider, which is why the tests add a BoxCollider to
    // the player before the first hit.
    collision.collider = other.GetComponent<Collider>();
    collision.relativeVelocity = {0.0f, 0.0f, speed};
    // The contact's z of 2 is what the hit test later expects as the position of the sound source.
    collision.contacts.push_back(
        ContactPoint{{1.0f, 0.5f, 2.0f}, Vector3::Up(), 0.0f, nullptr, collision.collider});
    return collision;
}

/// Name of the one clip the source plays, or "" when it plays none.
std::string Playing(AudioSource& source) {
    std::vector<VoiceRequest> voices;
    source.AppendVoices(voices, 1.0f, Vector3::Zero(), 1.0f);
    // Two voices at once also give "", so a sound started on top of another fails the name checks
    // instead of passing unnoticed.
    return voices.size() == 1 && voices[0].clip ? voices[0].clip->Name() : "";
}

// The first player hit only changes the vehicle's state: it leaves the road, its body falls under
// gravity and the hazard lights come on. Later hits choose sound and spark by relative speed, with
// the spark limit between 9 and 12.
TEST(TrafficDriving, HitsKnockAVehicleOffSilentlyThenPlayImpactsBySpeed) {
    struct Case {
        float speed;
        const char* sound;
        bool spark;
    };
    const Case cases[] = {
        {9.0f, "Small", false},  // small sound, no spark
        {12.0f, "Small", true},  // small sound and spark
        {35.0f, "Heavy", true},  // heavy sound and spark
    };
    for (const Case& c : cases) {
        TestWorld world;
        TrafficScene traffic(world, MakeStraightLanes(world, 1, 400.0f));
        traffic.player->AddComponent<BoxCollider>();
        const int id = traffic.SpawnAt(0, 0, 0.5f);
        // The player stays close by: far away, a knocked vehicle is put back on its lane.
        traffic.MovePlayer(traffic.LaneAt(0, 0).Bezier->GetPosition(0.5f, true) + Vector3{8.0f, 0.0f, 0.0f});
        CarData& car = traffic.manager->CarObjects[static_cast<std::size_t>(id)];
        AICarHandler& handler = *car.CarHandler;
        bool restored = false;
        // The callback stands in for the player's side and only records that the knock asked for
        // the player's velocities to be restored.
        traffic.manager->RestoreLastPlayerVelocities = [&] { restored = true; };

        handler.OnCollisionEnter(HitBy(*traffic.player, c.speed));
        EXPECT_FALSE(car.IsOnRoad);
        EXPECT_TRUE(handler.IsHazardLightsEnabled);
        EXPECT_FALSE(car.VehicleRigidbody->IsKinematic());
        EXPECT_TRUE(car.VehicleRigidbody->UseGravity());
        EXPECT_TRUE(restored);
        EXPECT_EQ(Playing(*traffic.hitSource), "") << "the knock itself is silent";
        EXPECT_EQ(traffic.manager->SparkID, 0);

        // No time passes between the knock and this hit, so it also shows that the knock does not
        // start the impact cool-down.
        handler.OnCollisionEnter(HitBy(*traffic.player, c.speed));
        EXPECT_EQ(Playing(*traffic.hitSource), c.sound) << c.speed;
        // SparkID moves on by one for each spark used, so 0 means that none was activated.
        EXPECT_EQ(traffic.manager->SparkID, c.spark ? 1 : 0) << c.speed;
        EXPECT_FLOAT_EQ(traffic.hitSource->GetTransform().Position().z, 2.0f);
        // Within the cool-down a further hit is ignored; after it, hits count again.
        traffic.hitSource->Stop();
        handler.OnCollisionEnter(HitBy(*traffic.player, c.speed));
        EXPECT_EQ(Playing(*traffic.hitSource), "");
        // This wait is longer than the impact cool-down, so the same hit has to sound again.
        world.StepSeconds(0.2f);
        handler.OnCollisionEnter(HitBy(*traffic.player, c.speed));
        EXPECT_EQ(Playing(*traffic.hitSource), c.sound);
    }
}

// With the flag cleared the very first hit goes straight to the impact branch and the vehicle
// stays on its lane. A speed of 20 still gives the small sound with a spark, so the heavy sound
// starts somewhere between 20 and 35.
TEST(TrafficDriving, WithCarsStopWhenHitClearedAPlayerHitOnlyPlaysTheImpact) {
    TestWorld world;
    TrafficScene traffic(world, MakeStraightLanes(world, 1, 400.0f));
    traffic.player->AddComponent<BoxCollider>();
    traffic.manager->CarsStopWhenHit = false;
    const int id = traffic.SpawnAt(0, 0, 0.5f);
    CarData& car = traffic.manager->CarObjects[static_cast<std::size_t>(id)];
    car.CarHandler->OnCollisionEnter(HitBy(*traffic.player, 20.0f));
    EXPECT_TRUE(car.IsOnRoad);
    EXPECT_FALSE(car.CarHandler->IsHazardLightsEnabled);
    EXPECT_EQ(Playing(*traffic.hitSource), "Small");
    EXPECT_EQ(traffic.manager->SparkID, 1);
}

// Follows one vehicle through a knock, the blinking, and the return. The ground is needed because
// the knocked body is under gravity and would otherwise fall for as long as it stays off the road.
TEST(TrafficDriving, AKnockedVehicleBlinksAndReturnsToItsLaneOnceThePlayerIsFar) {
    TestWorld world;
    TrafficScene traffic(world, MakeStraightLanes(world, 1, 1000.0f));
    MakeRoadGround(world);
    traffic.player->AddComponent<BoxCollider>();
    const int id = traffic.SpawnAt(0, 0, 0.3f);
    const Vector3 place = traffic.LaneAt(0, 0).Bezier->GetPosition(0.3f, true);
    traffic.MovePlayer(place + Vector3{5.0f, 0.0f, 0.0f});
    world.StepSeconds(0.5f);
    CarData& car = traffic.manager->CarObjects[static_cast<std::size_t>(id)];
    car.CarHandler->OnCollisionEnter(HitBy(*traffic.player, 15.0f));
    SceneObject& lightsOn = *car.CarHandler->HazardLights_Enabled;
    EXPECT_FLOAT_EQ(lightsOn.GetTransform().LocalPosition().y, 0.0f);
    // The blink flag changes with time, so the check holds for this moment of the cycle. A
    // different wait may land in a dark phase.
    world.StepSeconds(0.55f);
    EXPECT_TRUE(car.CarHandler->IsHLEnabled);  // blinking
    const float progress = traffic.Find(id)->VehicleProgress;
    world.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(traffic.Find(id)->VehicleProgress, progress) << "a knocked vehicle does not advance";

    // From 600 m away the vehicle falls into mode 3, so it returns to its lane as a parked one:
    // kinematic again and at the parking depth, not at road height.
    traffic.MovePlayer(place + Vector3{0.0f, 0.0f, -600.0f});
    world.StepSeconds(6.0f);  // the next evaluation finds it far away
    EXPECT_TRUE(car.IsOnRoad);
    EXPECT_FALSE(car.CarHandler->IsHazardLightsEnabled);
    EXPECT_EQ(traffic.Find(id)->CalculationMode, 3);
    EXPECT_TRUE(car.VehicleRigidbody->IsKinematic());
    EXPECT_FLOAT_EQ(car.VehicleObj->GetTransform().Position().y, TrafficLaneManager::kParkedDepth);
}

// Calls AlignToRoad by hand instead of stepping, so each call stands for one frame of 1/60 s. The
// ground lies at 0.4 while the lane lies at 0, so a kept height can be told from a fall back to
// lane height.
TEST(TrafficDriving, OverTheRayBudgetAVehicleHoldsItsGroundForSixFrames) {
    TestWorld world;
    TrafficScene traffic(world, MakeStraightLanes(world, 1, 1000.0f));
    MakeRoadGround(world, 0.4f);
    const int id = traffic.SpawnAt(0, 0, 0.5f);
    AIVehicleLaneData& record = *traffic.Find(id);
    record.CalculationMode = 1;
    CarData& car = traffic.manager->CarObjects[static_cast<std::size_t>(id)];
    const Vector3 wanted = traffic.LaneAt(0, 0).Bezier->GetPosition(0.5f, true);
    const float dt = 1.0f / 60.0f;
    // This first call gets a true last argument and must cast, which gives the vehicle a known
    // height to hold later. The budget is set to zero only after it.
    traffic.manager->AlignToRoad(car, traffic.LaneAt(0, 0), record, wanted, 1.0f, true);
    ASSERT_NEAR(car.RaycastYPoint, 0.4f, 1e-5f);
    EXPECT_NEAR(car.LastTargetPosition.y, 0.4f, 1e-5f);
    traffic.manager->MaxRaycastsPerFrame = 0;  // every frame over the budget
    // Stays -1 if no cast happens within ten frames, so a vehicle that never casts also fails the
    // check for frame 8.
    int firstCast = -1;
    for (int frame = 1; frame <= 10 && firstCast < 0; ++frame) {
        // The world is not stepped, so the per-frame counter is cleared here; otherwise a cast
        // could not be tied to its frame.
        traffic.manager->RaycastsThisFrame = 0;
        traffic.manager->AlignToRoad(car, traffic.LaneAt(0, 0), record, wanted, dt, false);
        if (traffic.manager->RaycastsThisFrame > 0)
            firstCast = frame;
        else
            EXPECT_NEAR(car.LastTargetPosition.y, 0.4f, 1e-5f) << "kept height in frame " << frame;
    }
    // Frames 1..7 hold (2 by the mode-1 cadence, then the budget up to 6 frames' time); frame 8
    // has waited longer than 6 frames and casts anyway.
    EXPECT_EQ(firstCast, 8);
    // The cast starts the waiting time afresh, so the next forced cast is again several frames
    // away.
    EXPECT_FLOAT_EQ(car.TimeSinceLastValidRaycast, 0.0f);
}

TEST(TrafficDriving, NearbyVehiclesRideOnTheRoadSurface) {
    TestWorld world;
    TrafficScene traffic(world, MakeStraightLanes(world, 1, 1000.0f));
    MakeRoadGround(world, 0.25f);
    const int id = traffic.SpawnAt(0, 0, 0.2f);
    // The player is 20 m ahead and 6 m to the side: near enough for mode 0 during the whole
    // second, but outside the lane's 2 m half-width, so the vehicle is not blocked.
    traffic.MovePlayer(traffic.LaneAt(0, 0).Bezier->GetPosition(0.22f, true) + Vector3{6.0f, 0.0f, 0.0f});
    world.StepSeconds(1.0f);
    ASSERT_EQ(traffic.Find(id)->CalculationMode, 0);
    const Vector3 body =
        traffic.manager->CarObjects[static_cast<std::size_t>(id)].VehicleObj->GetTransform().Position();
    // The ground is at 0.25 and the lane at 0, so this height must come from a ray hit. The last
    // check confirms that rays were cast.
    EXPECT_NEAR(body.y, 0.25f, 0.02f);
    EXPECT_NEAR(body.x, 0.0f, 0.05f);
    const Vector3 lane = traffic.LaneAt(0, 0).Bezier->GetPosition(traffic.Find(id)->VehicleProgress, true);
    EXPECT_NEAR(body.z, lane.z, 1.5f) << "the body follows its record within a few steps";
    EXPECT_GT(traffic.manager->RaycastsLastFrame, 0);
}

}  // namespace
}  // namespace tr
