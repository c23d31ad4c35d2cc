/*
 * Checks how an animator turns parameters into clip weights and bone rotations, and how limb goals
 * then alter the result. The tests share one small controller whose clips turn nothing but the
 * spine, so an expected angle can be worked out by hand. A test attaches the animator to the
 * figure's root, sets the controller before its parameters, and steps the world to get a pose.
 * Weights and bones are read after that step.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AnimTestFigure.h"
#include "fixtures/TestWorld.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/scene/SceneObject.h"

namespace tr::test {
namespace {

// Names a single bone, so a blend of these poses can be checked on one angle.
AnimationPose SpineBy(float degrees) { return {{{"Spine", Quaternion::Euler(degrees, 0.0f, 0.0f)}}}; }

/// Three lean poses blended on "lean" in [-1, 1], switched to a fourth by the bool "air".
std::shared_ptr<AnimatorController> LeanController() {
    auto controller = std::make_shared<AnimatorController>();
    controller->clips = {
        AnimationClip::Still("Left", SpineBy(-30.0f)), AnimationClip::Still("Middle", SpineBy(0.0f)),
        AnimationClip::Still("Right", SpineBy(30.0f)), AnimationClip::Still("Air", SpineBy(60.0f))};
    BlendTree& tree = controller->tree;
    // The braced list is evaluated left to right, so the clip nodes are added in the order of the
    // thresholds: -1 goes with clip 0, 0 with clip 1 and 1 with clip 2.
    int lean =
        tree.AddBlend("lean", {tree.AddClip(0), tree.AddClip(1), tree.AddClip(2)}, {-1.0f, 0.0f, 1.0f});
    int air = tree.AddClip(3);
    // The thresholds 0 and 1 stand for the bool being off and on, so the whole lean blend is
    // weighted out once "air" is set.
    int root = tree.AddBlend("air", {lean, air}, {0.0f, 1.0f});
    tree.SetRoot(root);
    controller->parameters = {{"lean", false, 0.0f}, {"air", true, 0.0f}};
    return controller;
}

// A clip that is not in the list counts as weight 0, so the tests need not care whether unused
// clips are listed.
float WeightOf(const Animator& animator, int clip) {
    for (const ClipWeight& w : animator.LastClipWeights())
        if (w.clip == clip) return w.weight;
    return 0.0f;
}

TEST(Animator, BlendTreeWeighsClipsByParameters) {
    struct Case {
        float lean;
        bool air;
        float left, middle, right, inAir;
    };
    const Case cases[] = {
        {0.0f, false, 0, 1, 0, 0},         // centre: the middle pose alone
        {-0.5f, false, 0.5f, 0.5f, 0, 0},  // halfway left
        {0.25f, false, 0, 0.75f, 0.25f, 0},
        {-3.0f, false, 1, 0, 0, 0},  // past the end clamps to the last child
        {0.5f, true, 0, 0, 0, 1},    // the bool switches to the air pose
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "lean " << c.lean << " air " << c.air);
        // A new world for each case keeps parameters and poses of the last case out of this one.
        TestWorld world;
        AnimTestFigure figure(world);
        auto& animator = figure.root->AddComponent<Animator>();
        animator.SetController(LeanController());
        animator.SetFloat("lean", c.lean);
        animator.SetBool("air", c.air);
        world.Step(1);
        EXPECT_NEAR(WeightOf(animator, 0), c.left, 1e-5f);
        EXPECT_NEAR(WeightOf(animator, 1), c.middle, 1e-5f);
        EXPECT_NEAR(WeightOf(animator, 2), c.right, 1e-5f);
        EXPECT_NEAR(WeightOf(animator, 3), c.inAir, 1e-5f);
        // The lean poses are 30 degrees apart, so the blend is linear in "lean": 0.25 gives 0.75 ×
        // 0 + 0.25 × 30 = 7.5 degrees, and -3 is held at -30.
        float expected = c.air ? 60.0f : 30.0f * std::clamp(c.lean, -1.0f, 1.0f);
        Vector3 euler = animator.Bone("Spine")->LocalEulerAngles();
        // Euler angles can come back in the range 0 to 360, where a lean of -15 reads as 345;
        // taking off 360 makes it comparable again.
        float x = euler.x > 180.0f ? euler.x - 360.0f : euler.x;
        EXPECT_NEAR(x, expected, 0.5f);
    }
}

TEST(Animator, BadInputIsRefusedWithAClearMessage) {
    TestWorld world;
    AnimTestFigure figure(world);
    auto& animator = figure.root->AddComponent<Animator>();
    auto broken = LeanController();
    broken->tree.nodes[0].thresholds = {1.0f, 0.0f};  // descending
    animator.SetController(broken);
    // A controller with a bad tree is turned down as a whole, which leaves the animator with none.
    // The valid one set next shows that it can still be used afterwards.
    EXPECT_EQ(animator.Controller(), nullptr);
    EXPECT_TRUE(world.LogContains("thresholds do not ascend"));

    animator.SetController(LeanController());
    animator.SetFloat("no such thing", 1.0f);
    EXPECT_TRUE(world.LogContains("no parameter \"no such thing\""));
    animator.SetFloat("lean", 0.5f);
    // The value before it is set to 0.5, not the default 0, so that keeping the old value can be
    // told from a reset.
    animator.SetFloat("lean", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(animator.GetFloat("lean"), 0.5f) << "a broken value loses nothing";
    EXPECT_TRUE(world.LogContains("keeps 0.5"));
}

TEST(Animator, IKCallbackRunsOncePerPassAndGoalsPullTheLimbs) {
    TestWorld world;
    AnimTestFigure figure(world);
    auto& animator = figure.root->AddComponent<Animator>();
    animator.SetController(LeanController());
    animator.SetIKLimb(AvatarIKGoal::LeftHand, {"UpperArmLeft", "LowerArmLeft", "HandLeft", {0, 0, -1}});
    animator.SetIKLimb(AvatarIKGoal::RightHand, {"UpperArmRight", "LowerArmRight", "HandRight", {0, 0, -1}});
    // The target lies about 0.42 m from the left shoulder, within the 0.58 m the arm can span, so
    // the hand can be expected to arrive exactly.
    Vector3 target = figure.root->GetTransform().Position() + Vector3{-0.3f, 0.5f, 0.4f};
    Quaternion grip = Quaternion::Euler(0.0f, 45.0f, 0.0f);
    int calls = 0;
    animator.OnAnimatorIK.Add([&](Animator& a) {
        ++calls;
        a.SetIKPositionWeight(AvatarIKGoal::LeftHand, 1.0f);
        a.SetIKRotationWeight(AvatarIKGoal::LeftHand, 1.0f);
        a.SetIKPosition(AvatarIKGoal::LeftHand, target);
        a.SetIKRotation(AvatarIKGoal::LeftHand, grip);
        // The right hand gets a weight but no position: it holds the animation.
        a.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    });
    world.Step(1);
    // Taken after a pass in which the right hand already had its weight, so the later comparison
    // shows that it does not drift from pass to pass.
    Vector3 rightAnimated = animator.Bone("HandRight")->Position();
    world.Step(2);
    // One step and then two more make three passes, with one call in each.
    EXPECT_EQ(calls, 3);
    EXPECT_LT((animator.Bone("HandLeft")->Position() - target).Magnitude(), 0.002f);
    EXPECT_LT(Quaternion::Angle(animator.Bone("HandLeft")->Rotation(), grip), 0.5f);
    EXPECT_LT((animator.Bone("HandRight")->Position() - rightAnimated).Magnitude(), 1e-4f);

    animator.SetEnabled(false);
    world.Step(2);
    EXPECT_EQ(calls, 3) << "a switched-off animator runs no passes";
}

TEST(Animator, HalfPositionWeightGoesHalfway) {
    TestWorld world;
    AnimTestFigure figure(world);
    auto& animator = figure.root->AddComponent<Animator>();
    animator.SetController(LeanController());
    animator.SetIKLimb(AvatarIKGoal::RightFoot, {"UpperLegRight", "LowerLegRight", "FootRight", {0, 0, 1}});
    world.Step(1);
    // Read before the callback is added. The clips are still poses, so the next step animates the
    // foot to this same place and the goal alone accounts for the difference.
    Vector3 animated = animator.Bone("FootRight")->Position();
    Vector3 target = animated + Vector3{0.0f, 0.2f, 0.2f};
    animator.OnAnimatorIK.Add([&](Animator& a) {
        a.SetIKPositionWeight(AvatarIKGoal::RightFoot, 0.5f);
        a.SetIKPosition(AvatarIKGoal::RightFoot, target);
    });
    world.Step(1);
    // With weight 0.5 the foot should stop at the midpoint, 0.1 m up and 0.1 m forward of the
    // animated place.
    EXPECT_LT((animator.Bone("FootRight")->Position() - (animated + target) * 0.5f).Magnitude(), 0.002f);
}

}  // namespace
}  // namespace tr::test
