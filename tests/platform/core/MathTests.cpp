/*
 * Pins down the numeric conventions of the math types: rounding, saturation, angle wrapping, axis
 * orientation, clamping and text format. Most tests are tables of inputs with results worked out
 * by hand, and none depends on another. Exact comparison is used where the result must be exact,
 * such as landing on a target, and a tolerance where rounding is expected.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "MathTestHelpers.h"
#include "platform/core/Math.h"

namespace tr {
namespace {

using test::VectorNear;

TEST(Mathf, RoundingSendsHalvesToEven) {
    struct Row {
        float input;
        float rounded;
    };
    // The last two rows catch the shortcut of adding 0.5 and taking the floor. In float arithmetic
    // 0.49999997 + 0.5 becomes 1, and 8388609 + 0.5 becomes 8388610.
    const Row rows[] = {
        {0.5f, 0.0f},
        {1.5f, 2.0f},
        {2.5f, 2.0f},
        {3.5f, 4.0f},
        {-0.5f, -0.0f},
        {-1.5f, -2.0f},
        {-2.5f, -2.0f},
        {2.4f, 2.0f},
        {2.6f, 3.0f},
        {-2.6f, -3.0f},
        {0.49999997f, 0.0f},       // largest float below one half
        {8388609.0f, 8388609.0f},  // integral already; no fraction left to round
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Mathf::Round(row.input), row.rounded) << row.input;
        EXPECT_EQ(Mathf::RoundToInt(row.input), static_cast<int>(row.rounded)) << row.input;
    }
    // Needed because 0 and -0 compare equal, so the table cannot see the sign.
    EXPECT_TRUE(std::signbit(Mathf::Round(-0.5f)));  // -0.5 rounds to negative zero
}

TEST(Mathf, IntConversionsSaturateInsteadOfOverflowing) {
    // Converting an out-of-range float to int is undefined in C++, so these values must be caught
    // before the cast. NaN has no nearest integer and gives 0.
    EXPECT_EQ(Mathf::RoundToInt(1e20f), INT_MAX);
    EXPECT_EQ(Mathf::RoundToInt(-1e20f), INT_MIN);
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    // This is 2 to the power 31, one more than INT_MAX.
    EXPECT_EQ(Mathf::FloorToInt(2147483648.0f), INT_MAX);
    EXPECT_EQ(Mathf::CeilToInt(-2147483648.0f), INT_MIN);  // exactly representable, fits
}

TEST(Mathf, RepeatAndPingPong) {
    struct Row {
        float t, length, repeated, pingPonged;
    };
    // Ping-pong has a period of twice the length. For t = 4 and length 3 the result is 3 - |4 - 3|
    // = 2; for t = -1 the wrapped time is 5, so 3 - |5 - 3| = 1.
    const Row rows[] = {
        {-1.0f, 3.0f, 2.0f, 1.0f},  // negative t wraps from the top
        {7.0f, 3.0f, 1.0f, 1.0f},   //
        {3.0f, 3.0f, 0.0f, 3.0f},   // a whole length wraps to zero, ping-pong sits at the far end
        {4.0f, 3.0f, 1.0f, 2.0f},   // on the way back
        {-3.0f, 3.0f, 0.0f, 3.0f},  //
        {370.0f, 360.0f, 10.0f, 350.0f}, {5.0f, 0.0f, 0.0f, 0.0f},  // zero length gives 0, not NaN
    };
    for (const Row& row : rows) {
        EXPECT_FLOAT_EQ(Mathf::Repeat(row.t, row.length), row.repeated) << row.t << " " << row.length;
        EXPECT_FLOAT_EQ(Mathf::PingPong(row.t, row.length), row.pingPonged) << row.t << " " << row.length;
    }
    // A hair below zero must still land inside [0, length].
    const float wrapped = Mathf::Repeat(-1e-8f, 360.0f);
    // Adding 360 to so small a negative number rounds to 360 itself, so the upper bound is
    // inclusive here.
    EXPECT_GE(wrapped, 0.0f);
    EXPECT_LE(wrapped, 360.0f);
}

TEST(Mathf, AnglesWrapTheShortWay) {
    struct Row {
        float a, b, delta;
    };
    // From 350 to 10 the raw difference of -340 wraps to 20. From 10 to 350 it is 340, more than a
    // half turn, so it becomes -20.
    const Row rows[] = {
        {350.0f, 10.0f, 20.0f},  {10.0f, 350.0f, -20.0f}, {0.0f, 180.0f, 180.0f},
        {0.0f, -180.0f, 180.0f},  // the half turn is always +180: (-180, 180]
        {0.0f, 540.0f, 180.0f},  {720.0f, 0.0f, 0.0f},    {-90.0f, 45.0f, 135.0f},
    };
    for (const Row& row : rows)
        EXPECT_FLOAT_EQ(Mathf::DeltaAngle(row.a, row.b), row.delta) << row.a << " " << row.b;

    // The result is the start plus a share of the short way round: 350 + 20 * 0.5.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);  // not wrapped back to 0
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 3.0f), 370.0f);  // t clamped to 1
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10.0f, 350.0f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(0.0f, 270.0f, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // Once the target is in reach it is returned as given, 10 and not the equivalent 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
}

TEST(Mathf, MoveTowardsStopsOnTheTarget) {
    struct Row {
        float current, target, maxDelta, expected;
    };
    const Row rows[] = {
        {0.0f, 10.0f, 3.0f, 3.0f},   {10.0f, 0.0f, 3.0f, 7.0f},
        {0.0f, 10.0f, 20.0f, 10.0f},  // would overshoot: the target itself
        {9.5f, 10.0f, 0.5f, 10.0f},   // exactly in reach
        {5.0f, 5.0f, 1.0f, 5.0f},
    };
    for (const Row& row : rows) {
        // Compared exactly, so code may test for arrival with ==.
        EXPECT_EQ(Mathf::MoveTowards(row.current, row.target, row.maxDelta), row.expected) << row.current;
    }
}

TEST(Mathf, ScalarHelpers) {
    // Zero of either sign counts as positive, so the result is never 0 for these inputs.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    // The factor is not limited here: 2 + 2 * 1.5 = 5, where Lerp stops at 4.
    EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 2.0f), 0.0f);  // empty range, no NaN
    // The eased factor is 0.25 * 0.25 * (3 - 2 * 0.25) = 0.15625, then scaled by 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_GT(Mathf::kEpsilon, 0.0f);
}

TEST(Mathf, HeadingIsAtan2OfXOverZ) {
    struct Row {
        Vector3 direction;
        float degrees;
    };
    // Zero degrees faces +Z and the angle grows towards +X. The direction need not be normalised.
    const Row rows[] = {
        {{0, 0, 1}, 0.0f},    {{1, 0, 1}, 45.0f},   {{1, 0, 0}, 90.0f},
        {{-1, 0, 0}, -90.0f}, {{0, 0, -1}, 180.0f}, {{3, 7, 3}, 45.0f},  // height plays no part
    };
    for (const Row& row : rows)
        EXPECT_FLOAT_EQ(Mathf::Heading(row.direction), row.degrees);
}

TEST(Mathf, SmoothDampApproachesWithoutOvershootAndHonoursMaxSpeed) {
    // At this step 180 frames make three seconds, ten times the smoothing time, which is enough to
    // settle within the tolerance below.
    const float dt = 1.0f / 60.0f;
    float value = 0.0f;
    float velocity = 0.0f;
    float previous = value;
    for (int frame = 0; frame < 180; ++frame) {
        // The velocity is passed by reference and carries the motion from one call to the next, so
        // a caller must keep it between frames.
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::kInfinity, dt);
        ASSERT_GE(value, previous);
        ASSERT_LE(value, 10.0f);
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);

    // Both values are reset, or the leftover velocity would leak into the speed-limited run.
    value = 0.0f;
    velocity = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        const float before = value;
        value = Mathf::SmoothDamp(value, 100.0f, velocity, 0.3f, 5.0f, dt);
        // At 5 units per second, half a second covers at most 2.5 of the 100 units, so the limit
        // matters throughout. The extra 0.1 percent absorbs rounding in the subtraction and
        // division.
        ASSERT_LE((value - before) / dt, 5.0f * 1.001f);
    }

    velocity = 2.0f;
    EXPECT_EQ(Mathf::SmoothDamp(3.0f, 3.0f, velocity, 0.3f, 0.0f), 3.0f);  // no time passed
    // The stored velocity survives a step of zero length instead of being divided by zero time.
    EXPECT_EQ(velocity, 2.0f);

    Vector3 velocity3;
    Vector3 position;
    for (int frame = 0; frame < 240; ++frame) {
        position = Vector3::SmoothDamp(position, {3, 0, 4}, velocity3, 0.25f, Mathf::kInfinity, dt);
        // The target lies 5 units from the start, so a greater length would mean an overshoot.
        ASSERT_LE(position.Magnitude(), 5.0f + 1e-4f);
    }
    EXPECT_TRUE(VectorNear(position, {3, 0, 4}, 1e-3f));
}

TEST(Vector3, AxesAreLeftHandedYUp) {
    // The three cyclic products fix the orientation together; swapping the operands of one negates
    // its result.
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
    EXPECT_EQ(-Vector3::Up(), Vector3::Down());
    EXPECT_EQ(-Vector3::Right(), Vector3::Left());
    EXPECT_EQ(-Vector3::Forward(), Vector3::Back());
}

TEST(Vector3, LengthsAndNormalising) {
    EXPECT_EQ(Vector3(3, 4, 0).Magnitude(), 5.0f);
    EXPECT_EQ(Vector3(3, 4, 0).SqrMagnitude(), 25.0f);
    EXPECT_TRUE(VectorNear(Vector3(3, 4, 0).Normalized(), {0.6f, 0.8f, 0.0f}));
    // The length is not zero but lies below the cutoff, so no direction is made out of what may be
    // rounding noise.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).Normalized(), Vector3::Zero());  // tiny stays zero
    EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
    EXPECT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
    // The length 5 is halved to 2.5, so each component is halved too.
    EXPECT_EQ(Vector3::ClampMagnitude({3, 4, 0}, 2.5f), Vector3(1.5f, 2.0f, 0.0f));
    EXPECT_EQ(Vector3::ClampMagnitude({3, 4, 0}, 10.0f), Vector3(3, 4, 0));
}

TEST(Vector3, InterpolationAndMoveTowards) {
    const Vector3 a{1, 2, 3};
    const Vector3 b{3, 6, -1};
    EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), Vector3(2, 4, 1));
    EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
    EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
    // The difference b - a is (2, 4, -4); twice that added to a gives (5, 10, -5), past b.
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), Vector3(5, 10, -5));
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 3, 4}, 10.0f), Vector3(0, 3, 4));  // overshoot → target
    // The distance is 5, so a step of 2.5 stops halfway.
    EXPECT_TRUE(VectorNear(Vector3::MoveTowards({0, 0, 0}, {0, 3, 4}, 2.5f), {0, 1.5f, 2.0f}));
}

TEST(Vector3, ProjectionsAnglesAndReflection) {
    // The dot product 4 is divided by the normal's squared length 4, giving a factor of 1 on (0,
    // 2, 0).
    EXPECT_EQ(Vector3::Project({1, 2, 3}, {0, 2, 0}), Vector3(0, 2, 0));  // normal need not be unit
    // A zero normal would make that division 0 / 0, so the result is defined as zero.
    EXPECT_EQ(Vector3::Project({1, 2, 3}, Vector3::Zero()), Vector3::Zero());
    EXPECT_EQ(Vector3::ProjectOnPlane({1, 2, 3}, {0, 5, 0}), Vector3(1, 0, 3));
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Forward(), Vector3::Right()), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle({1, 1, 0}, {-2, -2, 0}), 180.0f);
    EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Up()), 0.0f);
    // Positive is clockwise seen from above, the same sense as Mathf::Heading.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90.0f);
    // The vector minus twice its part along the normal: the dot product is -1, so (1, -1, 0) + 2 *
    // (0, 1, 0).
    EXPECT_EQ(Vector3::Reflect({1, -1, 0}, Vector3::Up()), Vector3(1, 1, 0));
}

TEST(Vector3, ComponentWiseOperationsAndIndexing) {
    Vector3 v{1, -2, 3};
    EXPECT_EQ(v * Vector3(2, 3, 4), Vector3(2, -6, 12));
    EXPECT_EQ(Vector3::Scale(v, {2, 3, 4}), Vector3(2, -6, 12));
    EXPECT_EQ(Vector3(2, -6, 12) / Vector3(2, 3, 4), v);
    EXPECT_EQ(2.0f * v - v, v);
    EXPECT_EQ(v / 2.0f, Vector3(0.5f, -1.0f, 1.5f));
    EXPECT_EQ(Vector3::Min(v, {0, 0, 5}), Vector3(0, -2, 3));
    EXPECT_EQ(Vector3::Max(v, {0, 0, 5}), Vector3(1, 0, 5));
    // The index operator gives a reference, so this write changes z.
    v[2] = 7.0f;
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], -2.0f);
    EXPECT_EQ(v.z, 7.0f);
    EXPECT_NE(v, Vector3(1, -2, 7.0001f));  // exact comparison
}

TEST(Vector2And4, SharedBehaviourAndConversions) {
    // The second component of the 2D vector becomes z, and the height is passed separately.
    EXPECT_EQ(Vector3::FromXZ({2, 5}, 1.0f), Vector3(2, 1, 5));
    EXPECT_EQ(Vector3(2, 1, 5).XZ(), Vector2(2, 5));
    EXPECT_EQ(Vector3(2, 1, 5).XY(), Vector2(2, 1));
    EXPECT_EQ(Vector3::FromXY({2, 5}), Vector3(2, 5, 0));
    EXPECT_EQ(Vector4::FromVector3({1, 2, 3}, 1.0f).XYZ(), Vector3(1, 2, 3));

    // In 2D a positive angle is counter-clockwise, the opposite sense to a heading seen from
    // above.
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::Right(), Vector2::Up()), 90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::Right(), Vector2::Down()), -90.0f);
    EXPECT_EQ(Vector2(1e-6f, 0).Normalized(), Vector2::Zero());
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {3, 4}, 6.0f), Vector2(3, 4));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, 7.0f), Vector2(2, 4));
    EXPECT_EQ(Vector2::Reflect({1, -1}, Vector2::Up()), Vector2(1, 1));

    EXPECT_EQ(Vector4(1, 2, 3, 4) * Vector4(2, 2, 2, 2), Vector4(2, 4, 6, 8));
    EXPECT_EQ(Vector4::Lerp(Vector4::Zero(), Vector4::One(), 2.0f), Vector4::One());
    EXPECT_EQ(Vector4(0, 0, 3, 4).Magnitude(), 5.0f);
    // The dot product 8 over the squared length 4 gives 2, so the axis (0, 0, 0, 2) is doubled.
    EXPECT_EQ(Vector4::Project({1, 2, 3, 4}, {0, 0, 0, 2}), Vector4(0, 0, 0, 4));
}

TEST(Color, HexParsingAcceptsOnlyWellFormedText) {
    struct Row {
        const char* text;
        bool valid;
        std::array<std::uint8_t, 4> bytes;
    };
    // Six or eight hex digits are valid, with at most one leading '#'. The byte column of a
    // refused row is not read.
    const Row rows[] = {
        {"FF8000", true, {255, 128, 0, 255}},     // opaque when alpha is left out
        {"#ff800080", true, {255, 128, 0, 128}},  // leading '#', lower case, alpha
        {"1a2B3c", true, {0x1A, 0x2B, 0x3C, 255}},
        {"", false, {}},
        {"#", false, {}},
        {"FF80", false, {}},        // too short
        {"FF8000F", false, {}},     // odd length
        {"FF8000FF00", false, {}},  // too long
        {"GG0000", false, {}},      // not hex
        {"FF 000", false, {}},
        {"##FF8000", false, {}},
    };
    for (const Row& row : rows) {
        const std::optional<Color> parsed = Color::FromHex(row.text);
        // Stops the test on a mismatch, before the value is read.
        ASSERT_EQ(parsed.has_value(), row.valid) << row.text;
        if (parsed) {
            EXPECT_EQ(parsed->ToBytes(), row.bytes) << row.text;
        }
    }
}

TEST(Color, BytesAndHexRoundTrip) {
    EXPECT_EQ(Color::FromHex("1A2B3C4D")->ToHex(true), "1A2B3C4D");
    // Alpha is left out unless asked for, so a round trip through the short form loses it.
    EXPECT_EQ(Color::FromHex("1A2B3C4D")->ToHex(), "1A2B3C");
    EXPECT_EQ(Color::Red().ToHex(), "FF0000");
    // Out-of-range channels clamp; 0.5 * 255 = 127.5 rounds to the even 128.
    const std::array<std::uint8_t, 4> expected{255, 0, 128, 255};
    EXPECT_EQ(Color(2.0f, -1.0f, 0.5f, 1.0f).ToBytes(), expected);
    // 51 / 255 is 0.2, and the alpha argument defaults to fully opaque.
    EXPECT_EQ(Color::FromBytes(255, 0, 51), Color(1.0f, 0.0f, 0.2f, 1.0f));
}

TEST(Color, LerpIsClampedPerChannel) {
    const Color from{0.0f, 1.0f, 0.5f, 0.0f};
    const Color to{1.0f, 0.0f, 0.5f, 1.0f};
    // Alpha is interpolated like the other channels, and a channel with equal ends, such as blue,
    // stays put.
    EXPECT_EQ(Color::Lerp(from, to, 0.25f), Color(0.25f, 0.75f, 0.5f, 0.25f));
    EXPECT_EQ(Color::Lerp(from, to, 4.0f), to);
    EXPECT_EQ(Color::Lerp(from, to, -4.0f), from);
    EXPECT_EQ(Color::White().WithAlpha(0.5f), Color(1, 1, 1, 0.5f));
    EXPECT_EQ(Color::Clear().a, 0.0f);
    EXPECT_EQ(Color().a, 1.0f);  // default is opaque black
}

TEST(MathFormatting, OneFloatFormatAppliesToEveryComponent) {
    EXPECT_EQ(fmt::format("{}", Vector3(1, 2.5f, -3)), "(1, 2.5, -3)");
    // The format spec is handed on to each number, while the brackets and commas stay fixed.
    // Without one, whole numbers print with no decimal point.
    EXPECT_EQ(fmt::format("{:.2f}", Vector3(1, 2.5f, -3)), "(1.00, 2.50, -3.00)");
    EXPECT_EQ(fmt::format("{}", Vector2(0.5f, 4)), "(0.5, 4)");
    EXPECT_EQ(fmt::format("{:.1f}", Vector4(1, 2, 3, 4)), "(1.0, 2.0, 3.0, 4.0)");
    EXPECT_EQ(fmt::format("{}", Quaternion::Identity()), "(0, 0, 0, 1)");
    EXPECT_EQ(fmt::format("{}", Color::Red()), "RGBA(1, 0, 0, 1)");
}

}  // namespace
}  // namespace tr
