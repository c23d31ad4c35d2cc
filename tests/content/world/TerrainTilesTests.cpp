#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "WorldTestKit.h"
#include "content/world/TerrainTiles.h"
#include "content/world/WorldTiles.h"

namespace tr {
namespace {

class TerrainTileLevels : public ::testing::TestWithParam<int> {
protected:
    static const std::vector<TerrainTiles::Tile>& Tiles(int map) {
        static const std::vector<TerrainTiles::Tile> tiles[2] = {
            TerrainTiles::Build(*test::DefaultMap(0).Terrain),
            TerrainTiles::Build(*test::DefaultMap(1).Terrain)};
        return tiles[map];
    }
};

/// One edge of a level mesh: along it (metres from the tile corner), the ground's top and the
/// bottom of the skirt hanging from it.
struct EdgeProfile {
    std::map<float, std::pair<float, float>> topAndBottom;

    /// Top and bottom at `along`, straight between the mesh's stops.
    std::pair<float, float> At(float along) const {
        auto hi = topAndBottom.lower_bound(along);
        if (hi == topAndBottom.end()) return std::prev(hi)->second;
        if (hi == topAndBottom.begin() || hi->first == along) return hi->second;
        auto lo = std::prev(hi);
        const float t = (along - lo->first) / (hi->first - lo->first);
        return {lo->second.first + (hi->second.first - lo->second.first) * t,
                lo->second.second + (hi->second.second - lo->second.second) * t};
    }
};

/// The edge of `mesh` where the coordinate `axis` (0 x, 2 z) equals `at`.
EdgeProfile Edge(const Mesh& mesh, int axis, float at) {
    EdgeProfile edge;
    const int other = axis == 0 ? 2 : 0;
    for (const Vector3& p : mesh.positions) {
        if (std::fabs(p[axis] - at) > 1e-3f) continue;
        auto [it, inserted] = edge.topAndBottom.try_emplace(p[other], p.y, p.y);
        it->second.first = std::max(it->second.first, p.y);
        it->second.second = std::min(it->second.second, p.y);
    }
    return edge;
}

// Wherever two neighbouring tiles meet, at whatever levels each is drawn, the higher edge's skirt
// reaches below the lower edge: no gap can be seen through. Tiles on the map's last row and column
// meet the first ones, as the world wraps.
TEST_P(TerrainTileLevels, NeighboursAtAnyLevelsLeaveNoGap) {
    const std::vector<TerrainTiles::Tile>& tiles = Tiles(GetParam());
    const int side = WorldTiles::PerSide();
    ASSERT_EQ(static_cast<int>(tiles.size()), side * side);
    const float spacing = static_cast<float>(TerrainField::kGridSpacing);
    float worstGap = 0.0f;
    for (int t = 0; t < side * side; ++t) {
        const TerrainTiles::Tile& a = tiles[static_cast<std::size_t>(t)];
        for (int axis : {0, 2}) {
            const int tx = t % side, tz = t / side;
            const int n = axis == 0 ? tz * side + (tx + 1) % side : ((tz + 1) % side) * side + tx;
            const TerrainTiles::Tile& b = tiles[static_cast<std::size_t>(n)];
            const float edgeA = static_cast<float>(axis == 0 ? a.CellsX : a.CellsZ) * spacing;
            const float length = static_cast<float>(axis == 0 ? a.CellsZ : a.CellsX) * spacing;
            for (const LodLevel& la : a.Levels) {
                const EdgeProfile ea = Edge(*la.mesh, axis, edgeA);
                for (const LodLevel& lb : b.Levels) {
                    const EdgeProfile eb = Edge(*lb.mesh, axis, 0.0f);
                    for (float along = 0.0f; along <= length; along += 2.0f) {
                        const auto [topA, bottomA] = ea.At(along);
                        const auto [topB, bottomB] = eb.At(along);
                        worstGap = std::max(worstGap, std::fabs(topA - topB));
                        ASSERT_LE(bottomA, topB + 1e-3f)
                            << "tile " << t << " axis " << axis << " at " << along;
                        ASSERT_LE(bottomB, topA + 1e-3f)
                            << "tile " << t << " axis " << axis << " at " << along;
                    }
                }
            }
        }
    }
    EXPECT_GT(worstGap, 0.1f);  // the levels do differ at the edges: the skirts are needed
}

/// Height of the level's surface at (x, z), from the triangle of its grid under the point.
float SurfaceAt(const Mesh& mesh, float x, float z) {
    float best = -1e9f;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vector3& a = mesh.positions[mesh.indices[i]];
        const Vector3& b = mesh.positions[mesh.indices[i + 1]];
        const Vector3& c = mesh.positions[mesh.indices[i + 2]];
        const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        if (std::fabs(d) < 1e-6f) continue;  // the skirts stand edge-on
        const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
        const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
        if (u < -1e-4f || v < -1e-4f || u + v > 1.0001f) continue;
        best = std::max(best, u * a.y + v * b.y + (1.0f - u - v) * c.y);
    }
    return best;
}

// A level's stated error bounds how far its surface strays from the full one wherever the ground
// shows, and a quarter of it how far it rises over a road bed (which would hide the road); the
// errors grow level by level, and each level has fewer triangles.
TEST_P(TerrainTileLevels, EachLevelStaysWithinItsStatedError) {
    const std::vector<TerrainTiles::Tile>& tiles = Tiles(GetParam());
    const TerrainField& terrain = *test::DefaultMap(GetParam()).Terrain;
    for (std::size_t t = 0; t < tiles.size(); t += 23) {
        const TerrainTiles::Tile& tile = tiles[t];
        // The full level's ground (its skirts hang below these points).
        std::map<std::pair<float, float>, float> ground;
        for (const Vector3& p : tile.Levels.front().mesh->positions) {
            auto [it, inserted] = ground.try_emplace({p.x, p.z}, p.y);
            it->second = std::max(it->second, p.y);
        }
        EXPECT_EQ(tile.Levels.front().geometricError, 0.0f);
        for (std::size_t l = 1; l < tile.Levels.size(); ++l) {
            const LodLevel& level = tile.Levels[l];
            EXPECT_GT(level.geometricError, tile.Levels[l - 1].geometricError);
            EXPECT_LT(level.mesh->indices.size(), tile.Levels[l - 1].mesh->indices.size());
            float worst = 0.0f;
            for (const auto& [at, height] : ground) {
                const float h = SurfaceAt(*level.mesh, at.first, at.second);
                ASSERT_GT(h, -1e8f) << "the level covers the whole tile";
                const double x = -kWorldHalfMap + tile.FirstCellX * TerrainField::kGridSpacing + at.first;
                const double z = -kWorldHalfMap + tile.FirstCellZ * TerrainField::kGridSpacing + at.second;
                if (terrain.RoadClearance(WrapWorldCoordinate(x), WrapWorldCoordinate(z)) < 0.5) {
                    EXPECT_LE(h - height, level.geometricError / TerrainTiles::kBuryWeight + 1e-3f)
                        << "over the road bed at " << x << ", " << z;
                } else {
                    worst = std::max(worst, std::fabs(h - height));
                }
            }
            EXPECT_LE(worst, level.geometricError + 1e-3f) << "tile " << t << " level " << l;
        }
    }
}

// Fully morphed, each level lies on the next one's surface, so that the swap shows no step; the
// coarsest level has no next one to morph to.
TEST_P(TerrainTileLevels, AFullyMorphedLevelLiesOnTheNextOne) {
    const std::vector<TerrainTiles::Tile>& tiles = Tiles(GetParam());
    for (std::size_t t = 0; t < tiles.size(); t += 37) {
        const TerrainTiles::Tile& tile = tiles[t];
        EXPECT_TRUE(tile.Levels.back().mesh->morphHeights.empty());
        for (std::size_t l = 0; l + 1 < tile.Levels.size(); ++l) {
            const Mesh& mesh = *tile.Levels[l].mesh;
            const Mesh& next = *tile.Levels[l + 1].mesh;
            ASSERT_EQ(mesh.morphHeights.size(), mesh.positions.size());
            ASSERT_TRUE(mesh.Validate());
            float moved = 0.0f;
            for (std::size_t v = 0; v < mesh.positions.size(); v += 7) {
                const Vector3& p = mesh.positions[v];
                const float onNext = SurfaceAt(next, p.x, p.z);
                ASSERT_GT(onNext, -1e8f);
                const float morphed = p.y + mesh.morphHeights[v];
                // A skirt vertex hangs below its edge by the same depth at both levels.
                if (p.y < SurfaceAt(mesh, p.x, p.z) - 1e-3f) continue;
                EXPECT_NEAR(morphed, onNext, 1e-3f) << "tile " << t << " level " << l << " vertex " << v;
                moved = std::max(moved, std::fabs(mesh.morphHeights[v]));
            }
            if (tile.Levels[l + 1].geometricError > 0.5f) {
                EXPECT_GT(moved, 0.0f) << "tile " << t;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothMaps, TerrainTileLevels, ::testing::Values(0, 1));

}  // namespace
}  // namespace tr
