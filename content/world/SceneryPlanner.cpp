/*
 * Scatters scenery by drawing random spots and dropping those that fail tests on road clearance,
 * ground height or earlier placements; attempts are capped, so lakes, sand and ramps may come out
 * fewer than asked. PlanLakes needs only marked roads, and its lakes feed TerrainField::Shape;
 * PlanScenery reads finished heights, so it must run after Shape. Its last step, buildings and
 * trees, also reads map.WaterAreas, which must be filled by then. One random stream runs through
 * it all, so a draw added or removed shifts whatever is drawn later.
 */
#include "content/world/SceneryPlanner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

#include "content/world/RoadCentreLine.h"
#include "content/world/WorldConstants.h"

namespace tr {

namespace {

/// Twelve directions round the compass (x, z), fixed so that no trigonometry is needed.
constexpr std::array<std::array<double, 2>, 12> kCompass{{{0.0, 1.0},
                                                          {0.5, 0.8660254038},
                                                          {0.8660254038, 0.5},
                                                          {1.0, 0.0},
                                                          {0.8660254038, -0.5},
                                                          {0.5, -0.8660254038},
                                                          {0.0, -1.0},
                                                          {-0.5, -0.8660254038},
                                                          {-0.8660254038, -0.5},
                                                          {-1.0, 0.0},
                                                          {-0.8660254038, 0.5},
                                                          {-0.5, 0.8660254038}}};

float HeadingOf(const Vector3& direction) { return std::atan2(direction.x, direction.z) * Mathf::kRad2Deg; }

/// Height spread of the terrain over a square of half side `half` round (x, z), and its lowest and
/// highest sample.
void TerrainSpread(const TerrainField& terrain, double x, double z, double half, double& low, double& high) {
    // The start values lie outside any real height, so the first sample replaces both. With half
    // 12 the 5 by 5 samples sit at offsets -12, -6, 0, 6 and 12.
    low = 1e9;
    high = -1e9;
    for (int j = -2; j <= 2; ++j) {
        for (int i = -2; i <= 2; ++i) {
            const double h = terrain.TerrainHeight(x + i * half / 2.0, z + j * half / 2.0);
            low = std::min(low, h);
            high = std::max(high, h);
        }
    }
}

}  // namespace

std::vector<TerrainField::Lake> SceneryPlanner::PlanLakes(const TerrainField& terrain, RandomStream& random,
                                                          int count) {
    std::vector<TerrainField::Lake> lakes;
    for (int attempt = 0; attempt < 400 && static_cast<int>(lakes.size()) < count; ++attempt) {
        TerrainField::Lake lake;
        lake.X = random.Range(-2200.0f, 2200.0f);
        lake.Z = random.Range(-2200.0f, 2200.0f);
        lake.Radius = random.Range(90.0f, 170.0f);
        // Clearance is capped at 64 m while a radius can reach 170 m, so the centre alone says
        // nothing about the shore. This is a cheap first test; the probes at half and full radius
        // do the rest.
        if (terrain.RoadClearance(lake.X, lake.Z) < 63.0) continue;
        bool clear = true;
        for (const auto& dir : kCompass) {
            for (double reach : {0.5, 1.0}) {
                const double x = lake.X + dir[0] * lake.Radius * reach;
                const double z = lake.Z + dir[1] * lake.Radius * reach;
                clear = clear && terrain.RoadClearance(x, z) >= 40.0;
            }
        }
        // WrappedDelta goes the short way round the map, so lakes at opposite edges are kept apart
        // too. Radii of 100 and 150 m need more than 330 m between centres.
        for (const TerrainField::Lake& other : lakes) {
            const double dx = WrappedDelta(other.X, lake.X);
            const double dz = WrappedDelta(other.Z, lake.Z);
            clear = clear && std::sqrt(dx * dx + dz * dz) > other.Radius + lake.Radius + 80.0;
        }
        if (!clear) continue;
        lake.WaterLevel = terrain.RoadSurfaceHeight(lake.X, lake.Z) - 1.5;
        lakes.push_back(lake);
    }
    return lakes;
}

// A radius of 100 m gives a side of 70 m, whose corners lie about 49.5 m out, just inside the 50 m
// where the bed is at full depth. InWater divides by the same 0.7 to get the radius back, so the
// two must change together.
AreaBlueprint SceneryPlanner::WaterArea(const TerrainField::Lake& lake) {
    // The bed lies at its full depth within half the radius; the volume is the square inside that.
    const auto side = static_cast<float>(lake.Radius * 0.7);
    AreaBlueprint area;
    // With a height of 2.8 m the box spans from 2.5 m below the water level to 0.3 m above it,
    // clear of the bed at 3 m down.
    area.Centre = {static_cast<float>(lake.X), static_cast<float>(lake.WaterLevel - 1.1),
                   static_cast<float>(lake.Z)};
    area.Size = {side, 2.8f, side};
    return area;
}

namespace {

/// Ground cells (8 m) taken by buildings, so that they do not overlap one another or the trees.
class Footprints {
public:
    static std::int64_t Key(int i, int j) {
        // The unsigned cast keeps a negative j in the low half; sign-extended, it would flip the
        // bits that hold i.
        return (static_cast<std::int64_t>(i) << 32) ^ static_cast<std::uint32_t>(j);
    }
    // Floor keeps cells even across zero: -3 m falls in cell -1, where a plain cast would put it
    // in cell 0 together with +3 m.
    static int Cell(float v) { return static_cast<int>(std::floor(v / 8.0f)); }
    bool Free(float x0, float z0, float x1, float z1) const {
        for (int i = Cell(x0); i <= Cell(x1); ++i)
            for (int j = Cell(z0); j <= Cell(z1); ++j)
                if (taken_.count(Key(i, j))) return false;
        return true;
    }
    void Take(float x0, float z0, float x1, float z1) {
        for (int i = Cell(x0); i <= Cell(x1); ++i)
            for (int j = Cell(z0); j <= Cell(z1); ++j)
                taken_.insert(Key(i, j));
    }

private:
    std::unordered_set<std::int64_t> taken_;
};

// Tests a square round the lake rather than a circle, so dry corners outside the shore count as
// water too.
bool InWater(const MapBlueprint& map, float x, float z, float margin) {
    for (const AreaBlueprint& water : map.WaterAreas) {
        const float reach = water.Size.x / 0.7f + margin;
        if (std::fabs(x - water.Centre.x) < reach && std::fabs(z - water.Centre.z) < reach) return true;
    }
    return false;
}

// Buildings go first because they fill the footprints the trees are tested against. Trees claim no
// cells, so they may stand close together.
void PlanBuildingsAndTrees(MapBlueprint& map, RandomStream& random) {
    const TerrainField& terrain = *map.Terrain;
    Footprints footprints;
    for (const RoadBlueprint& road : map.Roads) {
        if (road.Kind != RoadKind::Street && road.Kind != RoadKind::Avenue) continue;
        const float length = Vector3::Distance(road.CentreStart, road.CentreEnd);
        const Vector3 dir =
            Vector3{road.CentreEnd.x - road.CentreStart.x, 0.0f, road.CentreEnd.z - road.CentreStart.z}
                .Normalized();
        const Vector3 right{dir.z, 0.0f, -dir.x};
        // The first and last 12 m stay free, so a road of 24 m or less gets no building. A refused
        // plot just leaves a gap.
        for (float along = 12.0f; along < length - 12.0f; along += random.Range(24.0f, 34.0f)) {
            for (float side : {-1.0f, 1.0f}) {
                BuildingBlueprint building;
                const float width = random.Range(12.0f, 22.0f);
                const float depth = random.Range(10.0f, 18.0f);
                // A share of the half map, used on map 0 to fade the extra height out at 1 / 1.6 =
                // 0.625, about 1405 m from the middle. At 562 m the share is 0.25, so the extra is
                // 18 m times the random value.
                const float fromCentre =
                    Vector3::Distance({}, {road.CentreStart.x, 0.0f, road.CentreStart.z}) / 2248.0f;
                const float height =
                    map.MapIndex == 0 ? random.Range(8.0f, 18.0f) +
                                            30.0f * std::max(0.0f, 1.0f - fromCentre * 1.6f) * random.Value()
                                      : random.Range(6.0f, 13.0f);
                const Vector3 centre =
                    road.CentreStart + dir * along + right * (side * (road.HalfWidth + 5.0f + depth * 0.5f));
                const float reach = 0.5f * std::max(width, depth) + 1.0f;
                const float x0 = centre.x - reach, x1 = centre.x + reach, z0 = centre.z - reach,
                            z1 = centre.z + reach;
                bool clear = footprints.Free(x0, z0, x1, z1) && !InWater(map, centre.x, centre.z, 10.0f);
                double low = 1e9;
                // The corners stand for the whole plot. Testing their clearance also catches other
                // roads nearby, which the offset from this road does not account for.
                for (float fx : {x0, x1}) {
                    for (float fz : {z0, z1}) {
                        clear = clear && terrain.RoadClearance(fx, fz) >= 3.0;
                        low = std::min(low, terrain.TerrainHeight(fx, fz));
                    }
                }
                if (!clear) continue;
                footprints.Take(x0, z0, x1, z1);
                // Sinking the base below the lowest corner avoids a gap on sloping ground; the
                // height grows by the same 0.5 m to make up for it.
                building.Base = {centre.x, static_cast<float>(low) - 0.5f, centre.z};
                building.HeadingDegrees = HeadingOf(dir);
                building.Size = {width, height + 0.5f, depth};
                map.Buildings.push_back(building);
            }
        }
    }
    // These are attempts, not trees: each spot refused by the tests below lowers the final number.
    const int treeAttempts = map.MapIndex == 0 ? 3000 : 6000;
    for (int attempt = 0; attempt < treeAttempts; ++attempt) {
        const float x = random.Range(-2240.0f, 2240.0f);
        const float z = random.Range(-2240.0f, 2240.0f);
        if (terrain.RoadClearance(x, z) < 8.0 || InWater(map, x, z, 4.0f) ||
            !footprints.Free(x - 2, z - 2, x + 2, z + 2))
            continue;
        const double height = terrain.TerrainHeight(x, z);
        if (height > 95.0) continue;  // above the tree line
        map.Trees.push_back({{x, static_cast<float>(height), z}, random.Range(0.7f, 1.4f)});
    }
}

}  // namespace

void SceneryPlanner::PlanScenery(MapBlueprint& map, RandomStream& random) {
    const TerrainField& terrain = *map.Terrain;
    const int sandCount = map.MapIndex == 0 ? 6 : 12;
    const int rampCount = map.MapIndex == 0 ? 12 : 20;

    for (int attempt = 0; attempt < 4000 && static_cast<int>(map.SandAreas.size()) < sandCount; ++attempt) {
        const double x = random.Range(-2150.0f, 2150.0f);
        const double z = random.Range(-2150.0f, 2150.0f);
        const double half = random.Range(20.0f, 40.0f);
        const double clearance = terrain.RoadClearance(x, z);
        // The lower limit grows with the patch: a half side of 30 m needs a clearance of 24 to 60
        // m. As clearance is capped at 64 m, the upper limit rejects open country far from roads.
        if (clearance < half * 0.7 + 3.0 || clearance > 60.0) continue;
        double low = 0.0;
        double high = 0.0;
        TerrainSpread(terrain, x, z, half, low, high);
        if (high - low > 5.0) continue;
        AreaBlueprint area;
        // Centred between the extremes and 4 m taller than their spread, the volume reaches 2 m
        // past both: samples of 10 and 13 m give 8 to 15 m.
        area.Centre = {static_cast<float>(x), static_cast<float>(0.5 * (low + high)), static_cast<float>(z)};
        area.Size = {static_cast<float>(2 * half), static_cast<float>(high - low + 4.0),
                     static_cast<float>(2 * half)};
        map.SandAreas.push_back(area);
    }

    for (int attempt = 0; attempt < 6000 && static_cast<int>(map.Ramps.size()) < rampCount; ++attempt) {
        const double x = random.Range(-2150.0f, 2150.0f);
        const double z = random.Range(-2150.0f, 2150.0f);
        const double clearance = terrain.RoadClearance(x, z);
        if (clearance < 10.0 || clearance > 45.0) continue;
        double low = 0.0;
        double high = 0.0;
        TerrainSpread(terrain, x, z, 12.0, low, high);
        if (high - low > 2.0) continue;
        RampBlueprint ramp;
        // Counting placed ramps rather than attempts keeps the alternation intact when spots are
        // refused: first a plain ramp, then a jump.
        ramp.IsJump = map.Ramps.size() % 2 == 1;
        ramp.Base = {static_cast<float>(x), static_cast<float>(low), static_cast<float>(z)};
        ramp.HeadingDegrees = static_cast<float>(random.Range(0, 12) * 30);
        ramp.Length = ramp.IsJump ? 9.0f : 14.0f;
        ramp.Width = random.Range(4.0f, 7.0f);
        ramp.Height = ramp.IsJump ? random.Range(2.0f, 3.2f) : random.Range(1.0f, 1.8f);
        map.Ramps.push_back(ramp);
    }

    // Props along the right-hand shoulder of the ordinary roads, one every 90 to 160 m.
    static constexpr std::array<PropKind, 6> kCityProps{PropKind::Bin,    PropKind::Bench, PropKind::Cone,
                                                        PropKind::Barrel, PropKind::Bin,   PropKind::Crate};
    // Indexed by the PropKind value, not by the slot in kCityProps, so the order here must follow
    // the enum.
    static constexpr std::array<float, 6> kMass{4.0f, 30.0f, 25.0f, 60.0f, 12.0f, 80.0f};
    for (const RoadBlueprint& road : map.Roads) {
        if (road.IntersectionID >= 0 || road.Kind == RoadKind::Bend) continue;
        const float length = Vector3::Distance(road.CentreStart, road.CentreEnd);
        if (length < 60.0f) continue;
        for (float along = random.Range(20.0f, 60.0f); along < length - 20.0f;
             along += random.Range(90.0f, 160.0f)) {
            const float t = along / length;
            const Vector3 at = RoadCentrePoint(road, t);
            // The points just before and after give the direction along a curve as well; clamping
            // t keeps both on the road.
            const Vector3 ahead = RoadCentrePoint(road, std::min(1.0f, t + 0.01f)) -
                                  RoadCentrePoint(road, std::max(0.0f, t - 0.01f));
            const Vector3 dir = Vector3{ahead.x, 0.0f, ahead.z}.Normalized();
            const Vector3 right{dir.z, 0.0f, -dir.x};
            // The parity of the whole metres picks the side, so both shoulders get props: 41.7 m
            // gives 41, odd, and so the side opposite `right`.
            const float side = (static_cast<int>(along) % 2 == 0 ? 1.0f : -1.0f);
            Vector3 position = at + right * (side * (road.HalfWidth + 1.5f));
            position.y = static_cast<float>(terrain.TerrainHeight(position.x, position.z));
            PropBlueprint prop;
            // The integer Range must exclude its upper end, as slot 6 would lie past the array.
            // Map 0 can draw all six slots, two of them Bin; other maps start at slot 2, which
            // leaves out the bench.
            const int kind = map.MapIndex == 0 ? random.Range(0, 6) : random.Range(2, 6);
            prop.Kind = kCityProps[static_cast<std::size_t>(kind)];
            prop.Mass = kMass[static_cast<std::size_t>(static_cast<int>(prop.Kind))];
            prop.Position = position;
            prop.HeadingDegrees = HeadingOf(dir);
            map.Props.push_back(prop);
        }
    }
    PlanBuildingsAndTrees(map, random);
}

}  // namespace tr
