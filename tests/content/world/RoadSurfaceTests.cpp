#include <gtest/gtest.h>

#include "WorldTestKit.h"
#include "content/world/RoadSurfaceMesh.h"
#include "traffic/LaneBezierHandler.h"

namespace tr {
namespace {

class RoadSurface : public ::testing::TestWithParam<int> {};

// The snapping ray of the lane tools, cast against the road surface the colliders are made from:
// from 10 m above every lane's start and end straight down, it meets the road within 0.2 m.
TEST_P(RoadSurface, EveryLaneStartsAndEndsOnThePavement) {
    const MapBlueprint& map = test::DefaultMap(GetParam());
    const RoadSurfaceMesh mesh(map);
    EXPECT_GT(mesh.TriangleCount(), 1000u);
    for (std::size_t r = 0; r < map.Roads.size(); ++r) {
        for (std::size_t l = 0; l < map.Roads[r].Lanes.size(); ++l) {
            for (const Vector3& point : {map.Roads[r].Lanes[l].Start, map.Roads[r].Lanes[l].End}) {
                const auto hit =
                    mesh.RaycastDown(point + Vector3{0.0f, LaneBezierHandler::kSnapRayHeight, 0.0f},
                                     LaneBezierHandler::kSnapRayLength);
                ASSERT_TRUE(hit.has_value()) << "no road under road " << r << " lane " << l;
                ASSERT_NEAR(hit->y, point.y, 0.2f) << "road " << r << " lane " << l;
            }
        }
    }
}

TEST_P(RoadSurface, OffTheRoadsTheRayFindsNothing) {
    const MapBlueprint& map = test::DefaultMap(GetParam());
    const RoadSurfaceMesh mesh(map);
    int misses = 0;
    for (float x = -2200.0f; x < 2200.0f; x += 97.0f) {
        for (float z = -2200.0f; z < 2200.0f; z += 89.0f) {
            const bool farFromRoads = map.Terrain->RoadClearance(x, z) > 20.0;
            const auto hit = mesh.RaycastDown({x, 1000.0f, z}, 2000.0f);
            if (farFromRoads) {
                EXPECT_FALSE(hit.has_value()) << x << ", " << z;
                ++misses;
            }
        }
    }
    EXPECT_GT(misses, 100);
}

INSTANTIATE_TEST_SUITE_P(BothMaps, RoadSurface, ::testing::Values(0, 1));

}  // namespace
}  // namespace tr
