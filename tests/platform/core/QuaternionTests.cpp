/*
 * Pins down the conventions of Quaternion: angles in degrees, x as pitch, y as heading, z as roll,
 * in a left-handed world with y up. The tests build rotations from one form (Euler angles, axis
 * and angle, a direction, two vectors), then read them back in another or apply them to known
 * vectors. Since q and -q turn things alike, most rotations are compared through SameRotation and
 * not by component. EXPECT_EQ is kept for results that must be exact, such as the identity
 * returned for degenerate input or the arrival of RotateTowards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MathTestHelpers.h"
#include "platform/core/Math.h"

namespace tr {
namespace {

using test::SameRotation;
using test::VectorNear;

// The range is half open: 0 passes and 360 fails. That catches a wrap done by adding 360 to a tiny
// negative angle, since -1e-9 + 360 rounds to 360.0f. The negated test also makes NaN fail,
// because every comparison with NaN is false.
bool InDegreeRange(const Vector3& angles) {
    for (int i = 0; i < 3; ++i) {
        if (!(angles[i] >= 0.0f && angles[i] < 360.0f)) return false;
    }
    return true;
}

// Several angle triples describe one rotation, so this table fixes which triple EulerAngles picks.
TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
    struct Row {
        Vector3 in;
        Vector3 out;
    };
    // In the row with pitch 120, forward ends at (0, -0.87, -0.5). Pitch 60 with heading 180
    // points the same way, and the roll of 180 turns the rest to match. Pitch therefore reads back
    // within 90 of level, as 0 to 90 or as 270 up to 360.
    const Row rows[] = {
        {{30, 45, 60}, {30, 45, 60}},     {{0, 0, 0}, {0, 0, 0}},
        {{-10, 0, 0}, {350, 0, 0}},  // negative pitch comes back below 360
        {{0, -90, 0}, {0, 270, 0}},       {{10, 20, -30}, {10, 20, 330}},
        {{-45, 200, 10}, {315, 200, 10}}, {{360, 720, -360}, {0, 0, 0}},  // whole turns vanish
        {{120, 0, 0}, {60, 180, 180}},  // pitch past the pole reads back as heading and roll flipped
        {{90, 30, 0}, {90, 30, 0}},     // straight down
        {{-90, 45, 0}, {270, 45, 0}},   // straight up
    };
    for (const Row& row : rows) {
        const Vector3 out = Quaternion::Euler(row.in).EulerAngles();
        EXPECT_TRUE(VectorNear(out, row.out, 2e-3f)) << fmt::format("Euler{}", row.in);
    }
}

// The angles read back may differ from those put in, so only the rebuilt rotation is compared. At
// pitch 90 heading and roll turn about the same line and only their difference counts: Euler(90,
// 30, 20) is the same rotation as Euler(90, 10, 0).
TEST(Quaternion, EulerAnglesRebuildTheSameRotationEverywhere) {
    // A grid that crosses every quadrant and runs close to and onto both poles.
    const float pitches[] = {-180, -135, -90.001f, -90, -89.99f, -45, 0, 17, 89.9f, 90, 90.0004f, 135, 270};
    // 13 pitches, 9 headings and 7 rolls give 819 combinations. The steps of 45 and 60 are exact
    // in float, so both loops do reach their end values.
    for (float x : pitches) {
        for (float y = -180.0f; y <= 180.0f; y += 45.0f) {
            for (float z = -170.0f; z <= 190.0f; z += 60.0f) {
                const Quaternion q = Quaternion::Euler(x, y, z);
                const Vector3 angles = q.EulerAngles();
                // ASSERT ends the test at the first bad combination instead of printing hundreds
                // of similar failures.
                ASSERT_TRUE(InDegreeRange(angles)) << fmt::format("({}, {}, {}) -> {}", x, y, z, angles);
                ASSERT_TRUE(SameRotation(Quaternion::Euler(angles), q, 0.02))
                    << fmt::format("({}, {}, {}) -> {}", x, y, z, angles);
            }
        }
    }
    // On a pole the roll folds into the heading.
    EXPECT_EQ(Quaternion::Euler(90, 30, 20).EulerAngles().z, 0.0f);
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    // In a product the rightmost factor acts first, so roll, the last one written, is applied
    // before pitch and heading. The three angles differ, so a swapped order cannot pass by chance.
    const Quaternion composed = Quaternion::AngleAxis(40, Vector3::Up()) *
                                Quaternion::AngleAxis(25, Vector3::Right()) *
                                Quaternion::AngleAxis(-70, Vector3::Forward());
    EXPECT_TRUE(SameRotation(Quaternion::Euler(25, 40, -70), composed, 1e-4));
}

TEST(Quaternion, RotationsFollowTheLeftHandedYUpWorld) {
    struct Row {
        Vector3 euler;
        Vector3 input;
        Vector3 output;
    };
    // A quarter turn carries one axis onto another, so a wrong sign shows up as the opposite
    // vector. The half turn looks the same in either direction; its uneven input checks that x and
    // z flip while y stays.
    const Row rows[] = {
        {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},  // heading right
        {{0, 90, 0}, Vector3::Right(), Vector3::Back()},
        {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},  // positive pitch noses down
        {{0, 0, 90}, Vector3::Right(), Vector3::Up()},      // positive roll
        {{0, 180, 0}, {1, 2, 3}, {-1, 2, -3}},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(VectorNear(Quaternion::Euler(row.euler) * row.input, row.output))
            << fmt::format("Euler{} * {}", row.euler, row.input);
    }
}

TEST(Quaternion, AngleAxisRoundTrip) {
    const Vector3 axis = Vector3(1, 2, 3).Normalized();
    float degrees = 0.0f;
    Vector3 readAxis;
    // The axis is deliberately not of unit length. AngleAxis has to normalise it, or the angle
    // read back would not be 73.
    Quaternion::AngleAxis(73.0f, Vector3(1, 2, 3) * 4.0f).ToAngleAxis(degrees, readAxis);
    EXPECT_NEAR(degrees, 73.0f, 1e-3f);
    EXPECT_TRUE(VectorNear(readAxis, axis));

    // The identity has no axis of its own, so Right is the agreed answer. Both outputs still hold
    // the earlier values here, which proves that they are written in this case too.
    Quaternion::Identity().ToAngleAxis(degrees, readAxis);
    EXPECT_EQ(degrees, 0.0f);
    EXPECT_EQ(readAxis, Vector3::Right());
    // A zero axis cannot be normalised; the result is no rotation, whatever the angle.
    EXPECT_EQ(Quaternion::AngleAxis(30.0f, Vector3::Zero()), Quaternion::Identity());
}

TEST(Quaternion, LookRotationPointsForwardAlongTheDirection) {
    const Vector3 direction{1, 0, 1};
    const Quaternion q = Quaternion::LookRotation(direction);
    EXPECT_TRUE(VectorNear(q * Vector3::Forward(), direction.Normalized()));
    EXPECT_TRUE(VectorNear(q * Vector3::Up(), Vector3::Up()));
    EXPECT_TRUE(VectorNear(q.EulerAngles(), {0, 45, 0}, 1e-3f));  // heading 45
    EXPECT_NEAR(Mathf::Heading(q * Vector3::Forward()), 45.0f, 1e-4f);

    // An up that is not square to forward still only tilts the view, never skews it.
    const Quaternion tilted = Quaternion::LookRotation(Vector3::Forward(), {0, 1, 1});
    // Taking the part along forward out of (0, 1, 1) leaves (0, 1, 0), so the view stays level.
    EXPECT_TRUE(VectorNear(tilted * Vector3::Up(), Vector3::Up()));
    // This up is already square to forward, so it is kept apart from its length, which amounts to
    // a roll of 45.
    const Quaternion banked = Quaternion::LookRotation(Vector3::Forward(), {-1, 1, 0});
    EXPECT_TRUE(VectorNear(banked * Vector3::Up(), Vector3(-1, 1, 0).Normalized()));
}

// When the direction is parallel to up, their cross product is zero and gives no sideways axis.
// The heading is then a free choice, so the loop checks only where forward ends up.
TEST(Quaternion, LookRotationDegenerateDirections) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    const Vector3 directions[] = {Vector3::Up(), Vector3::Down(), {0, 5, 0}};
    for (const Vector3& direction : directions) {
        const Quaternion q = Quaternion::LookRotation(direction);
        // Catches the NaN that normalising a zero cross product would produce.
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
        EXPECT_TRUE(VectorNear(q * Vector3::Forward(), direction.Normalized()))
            << fmt::format("{}", direction);
    }
    // Parallel to a custom up as well.
    EXPECT_TRUE(VectorNear(Quaternion::LookRotation(Vector3::Right(), Vector3::Right()) * Vector3::Forward(),
                           Vector3::Right()));
}

TEST(Quaternion, FromToRotation) {
    struct Row {
        Vector3 from, to;
    };
    // For opposite vectors the cross product is zero and any perpendicular axis would do, so those
    // rows need a path of their own.
    const Row rows[] = {
        {Vector3::Forward(), Vector3::Right()},
        {{1, 2, 3}, {-3, 0.5f, 2}},
        {Vector3::Forward(), Vector3::Back()},  // opposite
        {Vector3::Up(), Vector3::Down()},       // opposite, vertical
        {{2, 0, 0}, {5, 0, 0}},                 // same direction, other length
    };
    for (const Row& row : rows) {
        const Quaternion q = Quaternion::FromToRotation(row.from, row.to);
        EXPECT_TRUE(VectorNear(q * row.from.Normalized(), row.to.Normalized()))
            << fmt::format("{} -> {}", row.from, row.to);
    }
    // A U-turn on the ground turns about Up, keeping the rider upright.
    EXPECT_TRUE(VectorNear(Quaternion::FromToRotation(Vector3::Forward(), Vector3::Back()) * Vector3::Up(),
                           Vector3::Up()));
    // A zero vector has no direction to turn from, so nothing is turned.
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity());
}

TEST(Quaternion, InverseCompositionAndAngle) {
    const Quaternion a = Quaternion::Euler(30, 45, 60);
    const Quaternion b = Quaternion::Euler(-20, 100, 5);
    const Vector3 v{1, -2, 0.5f};
    EXPECT_TRUE(SameRotation(a * Quaternion::Inverse(a), Quaternion::Identity(), 1e-3));
    EXPECT_TRUE(VectorNear(Quaternion::Inverse(a) * (a * v), v));
    EXPECT_TRUE(VectorNear((a * b) * v, a * (b * v)));  // b applies first
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    // Flipping all four signs gives the same rotation, so the angle must be exactly 0 and not 360.
    const Quaternion negated{-a.x, -a.y, -a.z, -a.w};
    EXPECT_EQ(Quaternion::Angle(a, negated), 0.0f);  // same rotation
    // (0, 2, 0, 2) normalises to (0, 0.707, 0, 0.707). Those are the sine and cosine of 45, half
    // of a 90 turn about Up.
    EXPECT_TRUE(SameRotation(Quaternion(0, 2, 0, 2).Normalized(), Quaternion::Euler(0, 90, 0), 1e-4));
    // There is no length to divide by, so the identity stands in.
    EXPECT_EQ(Quaternion(0, 0, 0, 0).Normalized(), Quaternion::Identity());
}

TEST(Quaternion, LerpAndSlerpEndpointsClampingAndPath) {
    const Quaternion a = Quaternion::Euler(10, 20, 30);
    const Quaternion b = Quaternion::Euler(-40, 170, 5);
    using Blend = Quaternion (*)(const Quaternion&, const Quaternion&, float);
    // Both blends must keep the same rules on ends, clamping and path, so one loop runs them
    // through a shared function pointer type.
    const Blend clamped[] = {&Quaternion::Lerp, &Quaternion::Slerp};
    for (Blend blend : clamped) {
        EXPECT_TRUE(SameRotation(blend(a, b, 0.0f), a));
        EXPECT_TRUE(SameRotation(blend(a, b, 1.0f), b));
        EXPECT_TRUE(SameRotation(blend(a, b, -2.0f), a));  // t clamped below
        EXPECT_TRUE(SameRotation(blend(a, b, 3.0f), b));   // and above
        // The short way: from 0 to 270 about Up goes through -45, not 135.
        EXPECT_TRUE(SameRotation(blend(Quaternion::Identity(), Quaternion::Euler(0, 270, 0), 0.5f),
                                 Quaternion::Euler(0, -45, 0)));
        // Either sign of the target is the same rotation and the same path.
        const Quaternion negatedB{-b.x, -b.y, -b.z, -b.w};
        EXPECT_TRUE(SameRotation(blend(a, negatedB, 0.3f), blend(a, b, 0.3f)));
    }
    // Slerp turns at constant speed; normalised lerp does not.
    const Quaternion end = Quaternion::Euler(0, 120, 0);
    // A quarter of 120 is 30.
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(Quaternion::Identity(), end, 0.25f), Quaternion::Euler(0, 30, 0)));
    // The weighted sum at 0.25 has w = 0.75 + 0.25 * 0.5 = 0.875 and y = 0.25 * 0.866 = 0.217.
    // That is a half angle of about 13.9, so a turn of about 27.8 and not 30.
    EXPECT_FALSE(
        SameRotation(Quaternion::Lerp(Quaternion::Identity(), end, 0.25f), Quaternion::Euler(0, 30, 0)));
    // Without the clamp, t = 2 carries on past the target at the same rate, from 30 to 60.
    EXPECT_TRUE(
        SameRotation(Quaternion::SlerpUnclamped(Quaternion::Identity(), Quaternion::Euler(0, 30, 0), 2.0f),
                     Quaternion::Euler(0, 60, 0)));
}

TEST(Quaternion, RotateTowardsStepsAndArrivesExactly) {
    const Quaternion target = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::Identity(), target, 30.0f),
                             Quaternion::Euler(0, 30, 0)));
    // A step larger than the angle left must return the target itself, not an overshoot or a value
    // merely close to it.
    EXPECT_EQ(Quaternion::RotateTowards(Quaternion::Identity(), target, 200.0f), target);
    Quaternion current = Quaternion::Identity();
    int steps = 0;
    // The loop ends only if the last step lands exactly on the target, so that Angle gives 0. The
    // cap of 100 turns a near miss into a failed count instead of an endless loop. Twelve steps of
    // 7 cover 84 and the thirteenth covers the remaining 6.
    while (Quaternion::Angle(current, target) > 0.0f && steps < 100) {
        current = Quaternion::RotateTowards(current, target, 7.0f);
        ++steps;
    }
    EXPECT_EQ(steps, 13);  // ceil(90 / 7)
}

}  // namespace
}  // namespace tr
