#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/WorldCopies.h"

namespace tr {
namespace {

constexpr float kMap = 4496.0f;

bool Has(const std::vector<Vector3>& offsets, float x, float z) {
    return std::find(offsets.begin(), offsets.end(), Vector3{x, 0.0f, z}) != offsets.end();
}

TEST(WorldCopies, OnlyTheEdgesTheViewReachesAcross) {
    // In the middle: nothing to copy.
    EXPECT_TRUE(WorldCopies::OffsetsFor({0, 50, 0}, 1000.0f, kMap).empty());
    // Near the +x edge: the -x side's content shows shifted by +map over that edge.
    auto east = WorldCopies::OffsetsFor({2000, 0, 0}, 500.0f, kMap);
    ASSERT_EQ(east.size(), 1u);
    EXPECT_TRUE(Has(east, kMap, 0));
    // Near the -z edge.
    auto south = WorldCopies::OffsetsFor({0, 0, -2100}, 300.0f, kMap);
    ASSERT_EQ(south.size(), 1u);
    EXPECT_TRUE(Has(south, 0, -kMap));
    // In a corner: both edges and the diagonal copy.
    auto corner = WorldCopies::OffsetsFor({-2200, 0, 2200}, 200.0f, kMap);
    EXPECT_EQ(corner.size(), 3u);
    EXPECT_TRUE(Has(corner, -kMap, 0));
    EXPECT_TRUE(Has(corner, 0, kMap));
    EXPECT_TRUE(Has(corner, -kMap, kMap));
    // A view of half the map or more reaches every neighbour.
    EXPECT_EQ(WorldCopies::OffsetsFor({0, 0, 0}, kMap, kMap).size(), 8u);
}

TEST(WorldCopies, BadSizesGiveNoCopies) {
    EXPECT_TRUE(WorldCopies::OffsetsFor({2000, 0, 0}, 0.0f, kMap).empty());
    EXPECT_TRUE(WorldCopies::OffsetsFor({2000, 0, 0}, 500.0f, 0.0f).empty());
    EXPECT_TRUE(WorldCopies::OffsetsFor({2000, 0, 0}, NAN, kMap).empty());
    EXPECT_TRUE(WorldCopies::OffsetsFor({2000, 0, 0}, 500.0f, INFINITY).empty());
}

}  // namespace
}  // namespace tr
