#include <gtest/gtest.h>

#include <cmath>

#include "../physics/PhysicsTestUtil.h"
#include "AnimTestFigure.h"
#include "platform/anim/Ragdoll.h"
#include "platform/core/Finite.h"
#include "platform/core/Random.h"

namespace tr::test {
namespace {

struct DropResult {
    float fastest = 0.0f;
    /// Worst joint overshoot on the way (limits are soft under impacts) and once lying still.
    float worstExcess = 0.0f;
    float restingExcess = 0.0f;
    float lowest = 1e9f;
    bool finite = true;
    bool rested = false;
};

/// Drops the figure from `height` with a spin and a throw, simulates `seconds`, and reads what
/// the ragdoll did on the way.
DropResult Drop(TestWorld& world, Ragdoll& ragdoll, float seconds) {
    DropResult result;
    int frames = static_cast<int>(seconds / 0.01f);
    for (int f = 0; f < frames; ++f) {
        world.Step(1);
        for (int i = 0; i < ragdoll.BodyCount(); ++i) {
            Transform* bone = ragdoll.BoneTransform(i);
            result.finite = result.finite && IsFinite(bone->Position()) && IsFinite(bone->Rotation());
            result.lowest = std::min(result.lowest, bone->Position().y);
            // The first frames after the throw may still be pulling a stretched pose together.
            if (f > 5) result.worstExcess = std::max(result.worstExcess, ragdoll.JointLimitExcess(i));
        }
        result.fastest = std::max(result.fastest, ragdoll.MaxBodySpeed());
    }
    result.rested = ragdoll.IsAtRest(0.3f);
    for (int i = 0; i < ragdoll.BodyCount(); ++i)
        result.restingExcess = std::max(result.restingExcess, ragdoll.JointLimitExcess(i));
    return result;
}

TEST(Ragdoll, TwoHundredDropsStayFiniteBoundedAndWithinLimits) {
    TestWorld world(PhysicsOptions(0.01f));
    MakeGround(world, 0.0f);
    RandomStream random(7);
    float fastest = 0.0f;
    float worstExcess = 0.0f;
    int rested = 0;
    for (int drop = 0; drop < 200; ++drop) {
        SCOPED_TRACE(drop);
        AnimTestFigure figure(world, {0.0f, random.Range(1.0f, 3.0f), 0.0f});
        figure.root->GetTransform().SetRotation(Quaternion::Euler(
            random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f)));
        auto& ragdoll = figure.root->AddComponent<Ragdoll>();
        ragdoll.Build(AnimTestFigure::RagdollBones());
        ASSERT_EQ(ragdoll.BodyCount(), 11);
        world.Step(1);
        // Thrown as a rider leaving the bike: up to 20 m/s forward and a little up, in one frame.
        Vector3 throwVelocity{random.Range(-3.0f, 3.0f), random.Range(0.0f, 3.0f), random.Range(0.0f, 20.0f)};
        Transform& root = figure.root->GetTransform();
        root.SetPosition(root.Position() + throwVelocity * 0.01f);
        ragdoll.SetSimulated(true);
        DropResult r = Drop(world, ragdoll, 5.0f);  // the rider's rest time
        EXPECT_TRUE(r.finite);
        EXPECT_EQ(ragdoll.Recoveries(), 0);
        EXPECT_GT(r.lowest, -0.1f) << "a bone fell through the ground";
        EXPECT_LT(r.restingExcess, 1.0f) << "lying still, every joint is inside its limits";
        fastest = std::max(fastest, r.fastest);
        worstExcess = std::max(worstExcess, r.worstExcess);
        rested += r.rested ? 1 : 0;
        world.GetScene().Destroy(*figure.root);
        world.Step(1);
    }
    // The throw is at most 20.3 m/s and a fall from 3 m adds under 8 m/s; nothing gains speed.
    EXPECT_LT(fastest, 28.0f);
    EXPECT_LT(worstExcess, 50.0f) << "limits give under a hard impact, then pull back";
    EXPECT_GE(rested, 180) << "nearly every drop is at rest within the time";
    ::testing::Test::RecordProperty("fastest_mps", std::to_string(fastest));
    ::testing::Test::RecordProperty("worst_joint_excess_deg", std::to_string(worstExcess));
}

TEST(Ragdoll, SwitchingOnKeepsTheBonesWhereTheyAreAndTheirSpeed) {
    TestWorld world(PhysicsOptions(0.01f));
    MakeGround(world, -10.0f);
    AnimTestFigure figure(world, {0.0f, 2.0f, 0.0f});
    auto& ragdoll = figure.root->AddComponent<Ragdoll>();
    ragdoll.Build(AnimTestFigure::RagdollBones());
    // Carried forward at 10 m/s for a few frames, as on a bike.
    for (int f = 0; f < 5; ++f) {
        figure.root->GetTransform().SetPosition(figure.root->GetTransform().Position() +
                                                Vector3{0.0f, 0.0f, 0.1f});
        world.Step(1);
    }
    figure.root->GetTransform().SetPosition(figure.root->GetTransform().Position() +
                                            Vector3{0.0f, 0.0f, 0.1f});
    std::vector<Vector3> before;
    for (int i = 0; i < ragdoll.BodyCount(); ++i)
        before.push_back(ragdoll.BoneTransform(i)->Position());
    ragdoll.SetSimulated(true);
    for (int i = 0; i < ragdoll.BodyCount(); ++i) {
        EXPECT_LT((ragdoll.BoneTransform(i)->Position() - before[static_cast<std::size_t>(i)]).Magnitude(),
                  1e-4f);
        EXPECT_NEAR(ragdoll.BodyVelocity(i).z, 10.0f, 0.5f) << ragdoll.BoneName(i);
    }
    world.Step(1);
    Vector3 pelvis = ragdoll.BoneTransform(0)->Position();
    EXPECT_NEAR(pelvis.z - before[0].z, 0.1f, 0.02f) << "the first simulated frame carries on at 10 m/s";

    ragdoll.SetSimulated(false);
    world.Step(20);
    EXPECT_LT((ragdoll.BoneTransform(0)->Position() - pelvis).Magnitude(), 1e-4f)
        << "animated again, the bodies no longer move the bones";
}

TEST(Ragdoll, MissingBonesAreLeftOutWithTheirChildren) {
    TestWorld world(PhysicsOptions(0.01f));
    AnimTestFigure figure(world);
    auto& ragdoll = figure.root->AddComponent<Ragdoll>();
    std::vector<RagdollBone> bones = AnimTestFigure::RagdollBones();
    bones[3].bone = "Tail";  // UpperArmLeft renamed: its forearm has no parent either
    ragdoll.Build(bones);
    EXPECT_EQ(ragdoll.BodyCount(), 9);
    EXPECT_TRUE(world.LogContains("\"Tail\""));
    ragdoll.SetSimulated(true);
    world.Step(10);
    world.GetScene().Destroy(*figure.root);
    world.Step(2);  // destroyed while simulated: bodies leave the world first
}

}  // namespace
}  // namespace tr::test
