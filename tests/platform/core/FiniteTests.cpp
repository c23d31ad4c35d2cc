/*
 * Checks the guards that keep NaN and infinity out of later arithmetic: a scalar is replaced by a
 * fallback, while a vector or rotation is only reported as bad.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/Finite.h"

namespace tr {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(FiniteTest, NumbersPassAndNaNOrInfinityFallBack) {
    EXPECT_EQ(Finite(-2.5f, 3.0f), -2.5f);
    // The largest float passes unchanged, so the guard tests finiteness and not size.
    EXPECT_EQ(Finite(std::numeric_limits<float>::max(), 3.0f), std::numeric_limits<float>::max());
    EXPECT_EQ(Finite(kNaN, 3.0f), 3.0f);
    EXPECT_EQ(Finite(-kInf, 3.0f), 3.0f);
    EXPECT_EQ(Finite(kInf), 0.0f) << "the fallback is zero unless given";
}

TEST(FiniteTest, AVectorOrRotationIsFiniteOnlyWhenEveryComponentIs) {
    EXPECT_TRUE(IsFinite(Vector3(1.0f, -2.0f, 3.0f)));
    EXPECT_TRUE(IsFinite(Quaternion::Identity()));
    for (int component = 0; component < 4; ++component) {
        for (float bad : {kNaN, kInf, -kInf}) {
            // Rebuilt each round so that exactly one component is bad.
            float values[4] = {0.5f, 0.5f, 0.5f, 0.5f};
            values[component] = bad;
            // Index 3 is the quaternion's last component, which a Vector3 does not have.
            if (component < 3) {
                EXPECT_FALSE(IsFinite(Vector3(values[0], values[1], values[2]))) << component;
            }
            EXPECT_FALSE(IsFinite(Quaternion(values[0], values[1], values[2], values[3]))) << component;
        }
    }
}

}  // namespace
}  // namespace tr
