/*
 * Checks the two-bone solver on a bare limb of three nested objects, without an animator. A test
 * builds the limb, calls the solver once and reads world positions straight from the transforms,
 * so no world step is needed. The cases cover targets within reach, one too far away and one on
 * the limb's own root.
 */
#include <gtest/gtest.h>

#include "fixtures/TestWorld.h"
#include "platform/anim/TwoBoneIK.h"
#include "platform/core/Quaternion.h"
#include "platform/scene/SceneObject.h"

namespace tr::test {
namespace {

// Holds borrowed pointers; the world owns the objects and must outlive the limb.
struct Limb {
    Transform* upper;
    Transform* lower;
    Transform* end;
};

/// A 0.3 m + 0.3 m arm from the origin along +Y, elbow bent a little towards +Z.
Limb MakeLimb(TestWorld& world) {
    SceneObject& upper = world.Create("Upper");
    upper.GetTransform().SetLocalRotation(Quaternion::Euler(10.0f, 0.0f, 0.0f));
    SceneObject& lower = world.Create("Lower", &upper.GetTransform());
    lower.GetTransform().SetLocalPosition({0.0f, 0.3f, 0.0f});
    // Added to the upper bone's 10 degrees this makes -20, so the elbow starts near (0, 0.295,
    // 0.052) and the end near (0, 0.577, -0.051).
    lower.GetTransform().SetLocalRotation(Quaternion::Euler(-30.0f, 0.0f, 0.0f));
    SceneObject& end = world.Create("End", &lower.GetTransform());
    end.GetTransform().SetLocalPosition({0.0f, 0.3f, 0.0f});
    return {&upper.GetTransform(), &lower.GetTransform(), &end.GetTransform()};
}

TEST(TwoBoneIK, ReachesTargetsInReachAndKeepsBoneLengths) {
    struct Case {
        Vector3 target;
        Vector3 pole;
    };
    const Case cases[] = {
        {{0.0f, 0.5f, 0.1f}, Vector3::Zero()},      // ahead of the current bend
        {{0.3f, 0.2f, 0.0f}, Vector3::Zero()},      // off to the side
        {{0.0f, -0.4f, 0.2f}, Vector3::Zero()},     // behind and below the root
        {{0.05f, 0.1f, 0.05f}, Vector3::Zero()},    // close in: the elbow folds hard
        {{0.0f, 0.45f, 0.0f}, {1.0f, 0.0f, 0.0f}},  // pole to the right bends the elbow there
        {{0.0f, 0.599f, 0.0f}, Vector3::Zero()},    // just inside full stretch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "target " << c.target.x << "," << c.target.y << "," << c.target.z);
        TestWorld world;
        Limb limb = MakeLimb(world);
        TwoBoneIK::Solve(*limb.upper, *limb.lower, *limb.end, c.target, c.pole);
        EXPECT_LT((limb.end->Position() - c.target).Magnitude(), 0.001f);
        // The solver may turn the bones but not stretch them; a hand moved straight to the target
        // would pass the check above and fail here.
        EXPECT_NEAR((limb.lower->Position() - limb.upper->Position()).Magnitude(), 0.3f, 1e-4f);
        EXPECT_NEAR((limb.end->Position() - limb.lower->Position()).Magnitude(), 0.3f, 1e-4f);
        if (c.pole.x > 0.0f) {
            // For a target 0.45 m away the elbow stands √(0.3² - 0.225²) ≈ 0.198 m off the line,
            // so 0.05 leaves ample room and still proves the side.
            EXPECT_GT(limb.lower->Position().x, 0.05f);
        }
    }
}

TEST(TwoBoneIK, OutOfReachPointsStraightAtTheTarget) {
    TestWorld world;
    Limb limb = MakeLimb(world);
    Vector3 target{2.0f, 0.0f, 0.0f};
    TwoBoneIK::Solve(*limb.upper, *limb.lower, *limb.end, target, Vector3::Zero());
    Vector3 end = limb.end->Position();
    // Two bones of 0.3 m reach 0.6 m at most, so the end stops there on the line to the target at
    // 2 m.
    EXPECT_NEAR(end.x, 0.6f, 0.002f);
    EXPECT_NEAR(end.y, 0.0f, 0.002f);
    EXPECT_NEAR(end.z, 0.0f, 0.002f);
}

// A target at zero distance gives no direction to aim along, so the pose must stay as it was.
TEST(TwoBoneIK, TargetOnTheRootLeavesThePoseAlone) {
    TestWorld world;
    Limb limb = MakeLimb(world);
    Vector3 before = limb.end->Position();
    TwoBoneIK::Solve(*limb.upper, *limb.lower, *limb.end, limb.upper->Position(), Vector3::Zero());
    EXPECT_LT((limb.end->Position() - before).Magnitude(), 1e-5f);
}

}  // namespace
}  // namespace tr::test
