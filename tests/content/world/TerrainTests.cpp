#include <gtest/gtest.h>

#include <cmath>

#include "WorldTestKit.h"
#include "content/world/PeriodicNoise.h"
#include "content/world/TerrainField.h"
#include "content/world/WorldConstants.h"

namespace tr {
namespace {

constexpr float kMap = 4496.0f;

class TerrainPeriodicity : public ::testing::TestWithParam<int> {};

// A grid of sample points across the whole map, off the heightfield's own sample spacing: the
// terrain and the road surface repeat exactly one map size away in x, in z and in both.
TEST_P(TerrainPeriodicity, HeightsRepeatOneMapSizeAway) {
    const TerrainField& terrain = *test::DefaultMap(GetParam()).Terrain;
    int compared = 0;
    for (float x = -2248.0f; x <= 2248.0f; x += 93.25f) {
        for (float z = -2248.0f; z <= 2248.0f; z += 87.75f) {
            const double height = terrain.TerrainHeight(x, z);
            const double surface = terrain.RoadSurfaceHeight(x, z);
            for (const auto& [dx, dz] : {std::pair{kMap, 0.0f}, std::pair{-kMap, 0.0f}, std::pair{0.0f, kMap},
                                         std::pair{0.0f, -kMap}, std::pair{kMap, -kMap}}) {
                ASSERT_EQ(terrain.TerrainHeight(x + dx, z + dz), height) << "at " << x << ", " << z;
                ASSERT_EQ(terrain.RoadSurfaceHeight(x + dx, z + dz), surface) << "at " << x << ", " << z;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 10000);
}

// Across the seam the ground is continuous: a step over the edge changes the height no more than a
// step inside the map does.
TEST_P(TerrainPeriodicity, NoSeamAtTheEdges) {
    const TerrainField& terrain = *test::DefaultMap(GetParam()).Terrain;
    for (float along = -2200.0f; along <= 2200.0f; along += 50.0f) {
        const double acrossX =
            std::fabs(terrain.TerrainHeight(2247.5f, along) - terrain.TerrainHeight(-2247.5f, along));
        const double acrossZ =
            std::fabs(terrain.TerrainHeight(along, 2247.5f) - terrain.TerrainHeight(along, -2247.5f));
        EXPECT_LT(acrossX, 1.0) << "x edge at z = " << along;
        EXPECT_LT(acrossZ, 1.0) << "z edge at x = " << along;
    }
    EXPECT_EQ(terrain.GridHeight(0, 5), terrain.GridHeight(TerrainField::kGridCells, 5));
    EXPECT_EQ(terrain.GridHeight(-1, -3),
              terrain.GridHeight(TerrainField::kGridCells - 1, TerrainField::kGridCells - 3));
}

INSTANTIATE_TEST_SUITE_P(BothMaps, TerrainPeriodicity, ::testing::Values(0, 1));

TEST(PeriodicNoise, TilesAndStaysInRange) {
    const PeriodicNoise noise(42, 7);
    double low = 1.0;
    double high = -1.0;
    for (double x = -3000.0; x <= 3000.0; x += 37.0) {
        for (double z = -3000.0; z <= 3000.0; z += 41.0) {
            const double value = noise.Sample(x, z);
            low = std::min(low, value);
            high = std::max(high, value);
            ASSERT_EQ(value, noise.Sample(x + kWorldMapSize, z));
            ASSERT_EQ(value, noise.Sample(x, z - kWorldMapSize));
        }
    }
    EXPECT_GE(low, -1.0);
    EXPECT_LE(high, 1.0);
    EXPECT_LT(low, -0.3) << "the noise should use its range";
    EXPECT_GT(high, 0.3);
    EXPECT_NE(PeriodicNoise(43, 7).Sample(100.0, 100.0), noise.Sample(100.0, 100.0));
}

TEST(WorldCoordinates, WrapIntoTheMap) {
    EXPECT_EQ(WrapWorldCoordinate(0.0), 0.0);
    EXPECT_EQ(WrapWorldCoordinate(2248.0), -2248.0);
    EXPECT_EQ(WrapWorldCoordinate(-2248.0), -2248.0);
    EXPECT_EQ(WrapWorldCoordinate(2300.0), 2300.0 - kWorldMapSize);
    EXPECT_EQ(WrapWorldCoordinate(-9000.5), -9000.5 + 2 * kWorldMapSize);
    EXPECT_EQ(WrappedDelta(2200.0, -2200.0), 96.0);
}

// Roads are graded: the ground under a road is the road bed just below the surface, and the hills
// rise only away from the roads.
TEST_P(TerrainPeriodicity, TerrainFollowsTheRoadBed) {
    const MapBlueprint& map = test::DefaultMap(GetParam());
    for (const RoadBlueprint& road : map.Roads) {
        if (road.IntersectionID >= 0) continue;
        const Vector3 middle = (road.CentreStart + road.CentreEnd) * 0.5f;
        if (road.CentreControlCount != 0) continue;
        const double below = map.Terrain->RoadSurfaceHeight(middle.x, middle.z) -
                             map.Terrain->TerrainHeight(middle.x, middle.z);
        EXPECT_NEAR(below, TerrainField::kRoadBedDepth, 0.3) << road.Name;
    }
}

}  // namespace
}  // namespace tr
