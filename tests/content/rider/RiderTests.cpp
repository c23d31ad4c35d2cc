/*
 * Puts the real bike and rider through impacts, crashes, respawns, limb placement and reporting,
 * with a fresh RiderRide in each test or case. A test usually sets the controls, holds a speed
 * with Hold, triggers a crash through OnBikeCrash or DoCrash, then steps the world and reads the
 * bike, animator, ragdoll and camera. Hold overwrites the body's velocity before every frame, so a
 * test that needs the physics to act freely steps the world directly. Times are counted in frames
 * of 1/60 s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RiderTestKit.h"
#include "content/report/RiderReport.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Finite.h"
#include "platform/scene/StateReport.h"

namespace tr::test {
namespace {

// The contact only opens a short test of speed; the crash follows if the loss reaches the larger
// of 10 mph and a quarter of the earlier speed. From 80 mph the limit is 20; from 30 a quarter is
// only 7.5, so 10 applies.
TEST(RiderImpact, LosingAQuarterOfTheSpeedWithinThreeFramesCrashes) {
    struct Case {
        float before;
        float after;
        bool crashes;
    };
    const Case cases[] = {
        {80.0f, 55.0f, true},   // loss 25 >= max(10, 20)
        {80.0f, 65.0f, false},  // loss 15 < 20
        {30.0f, 19.0f, true},   // slow: the 10 mph floor decides (loss 11)
        {30.0f, 22.0f, false},  // loss 8 under the floor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.before << " -> " << c.after << " mph");
        RiderRide ride;
        ride.Hold(c.before, 20);
        // The contact must come between the two speeds, since the loss is measured from the speed
        // held at this moment.
        ride.rider->OnBikeCrash(false);  // the body sensor touches a wall
        // Six frames outlast the three-frame window, so the verdict is in when it is read.
        ride.Hold(c.after, 6);
        EXPECT_EQ(ride.bike->Crashed, c.crashes);
    }
}

// The drop from 80 to 30 mph is far past the limit of 20, so only the sand flag can keep the bike
// from crashing.
TEST(RiderImpact, SandNeverStartsTheSpeedTest) {
    RiderRide ride;
    ride.Hold(80.0f, 20);
    ride.rider->OnBikeCrash(true);
    EXPECT_FALSE(ride.rider->IsEvaluatingCrash);
    ride.Hold(30.0f, 6);
    EXPECT_FALSE(ride.bike->Crashed);
}

// Sand skips the speed test but not the check on tilt: a roll of 120 degrees crashes at once, with
// no frame stepped in between.
TEST(RiderImpact, SandStillCrashesATippedBike) {
    RiderRide ride;
    ride.root->GetTransform().SetRotation(Quaternion::Euler(0.0f, 0.0f, 120.0f));
    ride.rider->OnBikeCrash(true);
    EXPECT_TRUE(ride.bike->Crashed);
}

TEST(RiderCrash, IsIgnoredInTheFirstThreeSecondsOfALevel) {
    struct Case {
        float sinceEnter;
        bool crashes;
    };
    // Exactly 3.0 is still protected. The kit's game manager is inactive, so the clock keeps the
    // given value through the kit's settling frames.
    const Case cases[] = {{2.0f, false}, {3.0f, false}, {3.1f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sinceEnter);
        RiderRide ride(c.sinceEnter);
        ride.rider->DoCrash();
        EXPECT_EQ(ride.bike->Crashed, c.crashes);
    }
}

TEST(RiderCrash, ThrowsTheRiderOffWithTheCameraOnThePelvisAndReports) {
    RiderRide ride;
    ride.Hold(40.0f, 10);
    // The count is static and carries over from earlier tests in the same process, so only the
    // difference is compared.
    int before = BikeAnimation::CrashCount();
    ride.rider->DoCrash();
    EXPECT_TRUE(ride.bike->Crashed);
    EXPECT_EQ(ride.rider->Player->GetTransform().Parent(), nullptr);
    EXPECT_TRUE(ride.RiderRagdoll().IsSimulated());
    EXPECT_FALSE(ride.RiderAnimator().Enabled());
    EXPECT_EQ(ride.camera->followed, "Pelvis");
    EXPECT_EQ(BikeAnimation::CrashCount(), before + 1);
    EXPECT_TRUE(ride.rider->CrashSound->IsPlaying());
    // The event is looked up a few frames later, not straight after the crash, which leaves
    // analytics time to become ready and pass it on.
    ride.world.Step(4);
    auto events = ride.world.Analytics()->CallsOf("event", "crash_event");
    ASSERT_EQ(events.size(), 1u) << "the crash goes to analytics";
    EXPECT_EQ(events[0].detail, "map_id:_0");

    ride.rider->DoCrash();  // already crashed: nothing more
    EXPECT_EQ(BikeAnimation::CrashCount(), before + 1);
}

// The moved points sit about 7 cm from the riding pose, so a limb within 2 cm is pinned and one
// beyond 3 cm is free. The left foot's point is left where it was, and its reach is not checked.
TEST(RiderIK, ReversingPinsOnlyTheLeftHand) {
    RiderRide ride;
    // Grips and pegs moved a little off the riding pose: a pinned limb follows, a free one not.
    for (SceneObject* point : {ride.rider->IKPoints.LeftHand.Get(), ride.rider->IKPoints.RightHand.Get(),
                               ride.rider->IKPoints.RightFoot.Get()})
        point->GetTransform().SetLocalPosition(point->GetTransform().LocalPosition() +
                                               Vector3{0.0f, 0.05f, -0.05f});
    ride.Hold(40.0f, 60);
    std::vector<float> reach = ride.Reach();
    EXPECT_LT(reach[1], 0.02f) << "riding forward, the right hand is on its grip";
    EXPECT_LT(reach[3], 0.02f);

    // Reverse is asked for while Hold keeps the bike at zero, which takes away the 40 mph before
    // it is left to roll back by itself.
    SetControls(*ride.bike, -1.0f);
    ride.Hold(0.0f, 5);
    // Waits at most 4 s for the bike to back up; the assertion after it accepts a slightly slower
    // roll than the loop aims for.
    for (int f = 0; f < 240 && ride.rider->Speed > -1.5f; ++f)
        ride.world.Step(1);
    ASSERT_LE(ride.rider->Speed, -1.0f) << "the bike rolls backwards";
    // One more frame, so the limbs are posed for the reversing speed just reached.
    ride.world.Step(1);
    reach = ride.Reach();
    EXPECT_LT(reach[0], 0.02f) << "left hand on its grip";
    EXPECT_GT(reach[1], 0.03f) << "right hand free";
    EXPECT_GT(reach[3], 0.03f) << "right foot free";
}

TEST(RiderIK, HandsOnGripsAndFeetOnPegsWhileRiding) {
    struct Case {
        const char* what;
        float mph;
        float turn;
        float wheelie;
    };
    const Case cases[] = {
        {"straight", 40.0f, 0.0f, 0.0f},
        {"full lean left", 60.0f, -1.0f, 0.0f},
        {"full lean right", 60.0f, 1.0f, 0.0f},
        {"wheelie", 40.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RiderRide ride;
        SetControls(*ride.bike, 1.0f, c.turn, 0.0f, c.wheelie);
        ride.Hold(c.mph, 90);
        ASSERT_FALSE(ride.bike->Crashed);
        // Proves that the lean was really reached; otherwise an upright rider could pass the reach
        // check. The absolute value serves both sides.
        if (c.turn != 0.0f) {
            EXPECT_NEAR(std::abs(ride.RiderAnimator().GetFloat("right")), 1.0f, 0.05f);
        }
        if (c.wheelie != 0.0f) {
            EXPECT_EQ(ride.RiderAnimator().GetFloat("wheelie"), 1.0f);
        }
        std::vector<float> reach = ride.Reach();
        for (std::size_t i = 0; i < reach.size(); ++i)
            EXPECT_LT(reach[i], 0.02f) << "hand or foot " << i;
    }
}

// The slow counterpart of the riding cases: both hands and the right foot stay pinned, while the
// left foot is left to the animation.
TEST(RiderIK, SlowTheLeftFootFollowsTheAnimationDown) {
    RiderRide ride;
    SetControls(*ride.bike, 0.0f, 0.0f, 1.0f);  // standing on the handbrake
    ride.world.Step(60);
    std::vector<float> reach = ride.Reach();
    EXPECT_LT(reach[0], 0.02f);
    EXPECT_LT(reach[1], 0.02f);
    EXPECT_LT(reach[3], 0.02f);
    EXPECT_GT(reach[2], 0.1f) << "at a standstill the left foot is off its peg";
    // Foot and peg are compared in the bike's own space, so its position and tilt on the road do
    // not enter into the height difference.
    Vector3 foot = ride.root->GetTransform().InverseTransformPoint(ride.Bone(RiderRig::kFootLeft).Position());
    Vector3 peg = ride.root->GetTransform().InverseTransformPoint(
        ride.rider->IKPoints.LeftFoot->GetTransform().Position());
    EXPECT_LT(foot.y, peg.y - 0.1f) << "the foot hangs down towards the road";
}

TEST(RiderAnimation, GroundedHoldsForAFifthOfASecondInTheAir) {
    RiderRide ride;
    ride.Hold(30.0f, 10);
    ASSERT_TRUE(ride.RiderAnimator().GetBool("grounded"));
    // Lifted clear of the road: the wheels lose the ground at the next step.
    Transform& t = ride.root->GetTransform();
    // Under ordinary gravity a fall of 20 m takes about 2 s, twice the loop's 60 frames, so the
    // wheels cannot touch down before the flag is released.
    t.SetPosition(t.Position() + Vector3{0.0f, 20.0f, 0.0f});
    int airborneAt = -1;
    int releasedAt = -1;
    for (int f = 0; f < 60 && releasedAt < 0; ++f) {
        ride.world.Step(1);
        if (airborneAt < 0 && !ride.bike->Grounded) airborneAt = f;
        // Counts only once the bike itself has reported leaving the ground, so the release can
        // never be dated before the take-off.
        if (airborneAt >= 0 && !ride.RiderAnimator().GetBool("grounded")) releasedAt = f;
    }
    ASSERT_GE(airborneAt, 0);
    ASSERT_GE(releasedAt, 0);
    float held = static_cast<float>(releasedAt - airborneAt) / 60.0f;
    // 0.2 s is 12 frames; the tolerance of one and a half frames accepts 11, 12 or 13.
    EXPECT_NEAR(held, 0.2f, 1.5f / 60.0f);
}

/// The bones' worst joint overshoot, fastest body and lowest bone right now.
struct RagdollReading {
    float excess = 0.0f;
    float fastest = 0.0f;
    bool finite = true;
};

// Takes the worst value over all bodies. std::max keeps its first argument when the second is NaN,
// so a broken pose could go unseen in excess; the separate finite flag, which stays false once
// cleared, is there for that.
RagdollReading Read(const Ragdoll& ragdoll) {
    RagdollReading r;
    for (int i = 0; i < ragdoll.BodyCount(); ++i) {
        r.excess = std::max(r.excess, ragdoll.JointLimitExcess(i));
        Transform* bone = ragdoll.BoneTransform(i);
        r.finite = r.finite && IsFinite(bone->Position()) && IsFinite(bone->Rotation());
    }
    r.fastest = ragdoll.MaxBodySpeed();
    return r;
}

// Runs the whole course of a crash: impact, tumble, lying still, then the automatic respawn. The
// rider is never told to crash; the wall has to cause it.
TEST(RiderCrash, IntoAWallAt80MphTheRiderComesToRestAndRespawnsUpright) {
    RiderRide ride;
    SceneObject& wall = ride.world.Create("Wall");
    wall.GetTransform().SetPosition(ride.root->GetTransform().Position() + Vector3{0.0f, 1.5f, 30.0f});
    wall.AddComponent<BoxCollider>().SetSize({20.0f, 3.0f, 1.0f});
    SetControls(*ride.bike, 1.0f);
    int frame = 0;
    for (; frame < 120 && !ride.bike->Crashed; ++frame) {
        // 80 mph is 35.8 m/s, so 30 frames cover about 18 of the 30 m to the wall. The push ends
        // before the impact, or it would restore the very speed the crash test must see lost.
        if (frame < 30) ride.Body().SetVelocity(ride.root->GetTransform().Forward() * (80.0f / 2.23694f));
        ride.world.Step(1);
    }
    ASSERT_TRUE(ride.bike->Crashed) << "the wall stops the bike and throws the rider";
    SetControls(*ride.bike, 0.0f);
    Ragdoll& ragdoll = ride.RiderRagdoll();
    float fastest = 0.0f;
    bool finite = true;
    // Set by a single quiet frame among 251 to 289, and not cleared if a limb twitches afterwards.
    bool rested = false;
    // Rest time is 5 s; the rider lies still well before the respawn.
    for (int f = 0; f < 290; ++f) {
        ride.world.Step(1);
        RagdollReading r = Read(ragdoll);
        fastest = std::max(fastest, r.fastest);
        finite = finite && r.finite;
        // Lying still before the respawn: the torso at rest, a light limb may still twitch.
        if (f > 250 && ragdoll.BodyVelocity(0).Magnitude() < 0.3f && ragdoll.MaxBodySpeed() < 1.5f)
            rested = true;
    }
    EXPECT_TRUE(finite);
    EXPECT_EQ(ragdoll.Recoveries(), 0);
    // The ride's speed is 35.8 m/s, which leaves some room for limbs that swing faster than the
    // bike.
    EXPECT_LT(fastest, 45.0f) << "no body gains speed beyond the ride's";
    EXPECT_TRUE(rested) << "fastest bone now " << ragdoll.MaxBodySpeed();
    ::testing::Test::RecordProperty("fastest_bone_before_respawn_mps",
                                    std::to_string(ragdoll.MaxBodySpeed()));
    // note: Bullet's limits are soft; a limb resting against one under gravity sits a little past.
    EXPECT_LT(Read(ragdoll).excess, 5.0f) << "lying still, no joint is past its limit";
    EXPECT_LT(ride.Bone(RiderRig::kPelvis).Position().y, 0.6f) << "on the ground";
    EXPECT_EQ(ride.camera->followed, "Pelvis");

    // 290 and 30 frames make 320, past the 300 of the 5 s rest.
    ride.world.Step(30);  // past the rest time
    EXPECT_FALSE(ride.bike->Crashed);
    EXPECT_FALSE(ragdoll.IsSimulated());
    EXPECT_TRUE(ride.RiderAnimator().Enabled());
    ASSERT_NE(ride.rider->Player->GetTransform().Parent(), nullptr);
    EXPECT_EQ(ride.rider->Player->GetTransform().Parent()->GetObject().Name(),
              PlayerVehicleCatalog::kMainBody);
    Vector3 euler = ride.root->GetTransform().EulerAngles();
    // Euler angles may come back just under 360, so 358 counts as 2 degrees off level. Only pitch
    // and roll are tested, as the heading is free.
    auto level = [](float a) { return std::min(a, 360.0f - a); };
    EXPECT_LT(level(euler.x), 5.0f);
    EXPECT_LT(level(euler.z), 5.0f);
    EXPECT_EQ(ride.camera->followed, "Pelvis") << "no vehicle manager: nothing to hand the camera back to";
}

// On the game's triangle road a crashed bike once kept its airborne push and fell through.
TEST(RiderCrash, ACrashedBikeOnFlatGroundRestsOnTheRoad) {
    // The last argument selects the triangle road in place of the box that the other tests ride
    // on.
    RiderRide ride(60.0f, "Bike_StreetHornet", true);
    ride.Hold(30.0f, 10);
    ride.rider->DoCrash();
    ASSERT_TRUE(ride.bike->Crashed);
    SetControls(*ride.bike, 0.0f);
    float lowest = ride.root->GetTransform().Position().y;
    // Within the rest time (5 s), so the bike is still lying where it fell.
    for (int f = 0; f < 240; ++f) {
        ride.world.Step(1);
        lowest = std::min(lowest, ride.root->GetTransform().Position().y);
    }
    // Still crashed, so the lowest height and the speed below belong to the fallen bike and not to
    // one set upright by a respawn.
    ASSERT_TRUE(ride.bike->Crashed);
    // The road's top is at y = 0; the shell's lowest corner may sink a few centimetres into it.
    EXPECT_GT(lowest, -0.3f) << "the bike never sinks into the road";
    EXPECT_LT(ride.Body().Velocity().Magnitude(), 1.0f) << "it comes to rest";
    ::testing::Test::RecordProperty("crashed_bike_lowest_m", std::to_string(lowest));
}

// Reuses one ride for all 200 rounds, so damage left behind by a crash or respawn would build up
// and show in a later round.
TEST(RiderCrash, TwoHundredCrashesLoseNoBodyAndStayFinite) {
    RiderRide ride;
    int crashes = 0;
    int respawns = 0;
    for (int n = 0; n < 200; ++n) {
        SCOPED_TRACE(n);
        // Cycles through 20 to 80 mph in steps of 10: round 6 rides at 80, round 7 starts again at
        // 20.
        float mph = 20.0f + static_cast<float>(n % 7) * 10.0f;
        ride.Hold(mph, 5);
        ride.rider->DoCrash();
        crashes += ride.bike->Crashed ? 1 : 0;
        // 40 frames are two thirds of a second, well inside the 5 s rest, so the ragdoll is still
        // active and the Respawn below is what ends the crash.
        for (int f = 0; f < 40; ++f) {
            ride.world.Step(1);
            RagdollReading r = Read(ride.RiderRagdoll());
            ASSERT_TRUE(r.finite);
            ASSERT_LT(r.fastest, 60.0f);
        }
        ASSERT_EQ(ride.RiderRagdoll().BodyCount(), 15);
        ride.rider->Respawn();
        respawns += ride.bike->Crashed ? 0 : 1;
        // Gives the rider two frames back on the bike before the limb distances are read.
        ride.world.Step(2);
        for (float reach : ride.Reach()) {
            ASSERT_TRUE(std::isfinite(reach));
        }
    }
    EXPECT_EQ(crashes, 200);
    EXPECT_EQ(respawns, 200);
    EXPECT_EQ(ride.RiderRagdoll().Recoveries(), 0);
}

}  // namespace
}  // namespace tr::test

namespace tr::test {
namespace {

// The ride has a bike and rider, but the report looks for them through the vehicle manager, so the
// rider stays null while the crash count, which needs no manager, still rises.
TEST(RiderReport, CountsCrashesAndNamesNoRiderWithoutAVehicle) {
    RiderRide ride;
    AddRiderReportFields();
    int before = BikeAnimation::CrashCount();
    ride.Hold(40.0f, 10);
    ride.rider->DoCrash();
    StateReport::Json report = StateReport::Collect();
    EXPECT_EQ(report["crashes"], before + 1);
    EXPECT_TRUE(report["rider"].is_null()) << "no vehicle manager, so no active bike";
    EXPECT_TRUE(report["props_knocked"].is_null()) << "no map, so no props";
}

}  // namespace
}  // namespace tr::test
