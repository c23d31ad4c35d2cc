/*
 * Keeps the ground as two wrapping grids, terrain height and distance to the nearest road, beside
 * a road surface computed directly at any point. Order matters: the constructor fills both grids
 * with flat defaults, MarkRoads writes the clearance, and Shape reads it to raise hills away from
 * roads and press in lake beds. Lakes can be planned between those two calls, since neither the
 * road surface nor the clearance depends on Shape. New roads change the heights only once Shape
 * runs again.
 */
#include "content/world/TerrainField.h"

#include <algorithm>
#include <cmath>

#include "content/world/PeriodicNoise.h"
#include "content/world/WorldConstants.h"

namespace tr {

namespace {

// Must not fall below kFullHillClearance, or hills would never reach full height. Lake planning
// also asks for 63 m at a lake's centre, which a lower cap would rule out everywhere.
constexpr double kClearanceCap = 64.0;
/// Clearance at which the hills start to rise and at which they reach full height, metres.
constexpr double kFlatClearance = 6.0;
constexpr double kFullHillClearance = 48.0;

// The edges may run downwards, as Shape does for lakes, but must differ, since their gap is the
// divisor. From 6 to 48, x = 27 gives t = 0.5 and a result of 0.5.
double SmoothStep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

/// Distance on the wrapping map.
double TorusDistance(double ax, double az, double bx, double bz) {
    const double dx = WrappedDelta(ax, bx);
    const double dz = WrappedDelta(az, bz);
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

// The noises read settings_, not the moved-from parameter, so settings_ must stay declared before
// them.
TerrainField::TerrainField(Settings settings)
    : settings_(std::move(settings)),
      surfaceNoise_(settings_.Seed ^ 0x5u, settings_.SurfaceCells),
      hillNoise_(settings_.Seed ^ 0xD7u, settings_.DetailCells, settings_.DetailOctaves, 0.5) {
    constexpr std::size_t count = static_cast<std::size_t>(kGridCells) * kGridCells;
    heights_.assign(count, static_cast<float>(settings_.SurfaceBase));
    clearance_.assign(count, static_cast<float>(kClearanceCap));
}

// The % operator keeps the sign, so -1 needs the added kGridCells to become 561.
int TerrainField::WrapIndex(int i) { return ((i % kGridCells) + kGridCells) % kGridCells; }

double TerrainField::RoadSurfaceHeight(double x, double z) const {
    double height = settings_.SurfaceBase + settings_.SurfaceAmplitude * surfaceNoise_.Sample(x, z);
    for (const Mountain& mountain : settings_.Mountains) {
        const double s = TorusDistance(x, z, mountain.X, mountain.Z) / mountain.Radius;
        // The squared falloff meets the rim with no slope, so no crease shows. At half the radius
        // it is 0.75 * 0.75 = 0.5625 of the height.
        if (s < 1.0) height += mountain.Height * (1.0 - s * s) * (1.0 - s * s);
    }
    return height;
}

void TerrainField::MarkRoads(const std::vector<RoadSample>& roads) {
    std::fill(clearance_.begin(), clearance_.end(), static_cast<float>(kClearanceCap));
    // 64 / 8 + 2 gives 10 cells. The two spare ones make room for the half width, which is taken
    // off the distance below; they suffice up to 16 m.
    const int reach = static_cast<int>(std::ceil(kClearanceCap / kGridSpacing)) + 2;
    for (const RoadSample& sample : roads) {
        const double u = (WrapWorldCoordinate(sample.X) + kWorldHalfMap) / kGridSpacing;
        const double v = (WrapWorldCoordinate(sample.Z) + kWorldHalfMap) / kGridSpacing;
        const int ci = static_cast<int>(std::floor(u));
        const int cj = static_cast<int>(std::floor(v));
        for (int dj = -reach; dj <= reach; ++dj) {
            for (int di = -reach; di <= reach; ++di) {
                // Distance uses the unwrapped index and storage the wrapped one, so a road near
                // the edge also marks the far side correctly.
                const double du = (ci + di - u) * kGridSpacing;
                const double dv = (cj + dj - v) * kGridSpacing;
                const double gap = std::max(0.0, std::sqrt(du * du + dv * dv) - sample.HalfWidth);
                if (gap >= kClearanceCap) continue;
                float& cell = clearance_[static_cast<std::size_t>(WrapIndex(cj + dj)) * kGridCells +
                                         static_cast<std::size_t>(WrapIndex(ci + di))];
                cell = std::min(cell, static_cast<float>(gap));
            }
        }
    }
}

void TerrainField::Shape(const std::vector<Lake>& lakes) {
    for (int j = 0; j < kGridCells; ++j) {
        for (int i = 0; i < kGridCells; ++i) {
            const double x = -kWorldHalfMap + i * kGridSpacing;
            const double z = -kWorldHalfMap + j * kGridSpacing;
            const std::size_t index = static_cast<std::size_t>(j) * kGridCells + static_cast<std::size_t>(i);
            const double base = RoadSurfaceHeight(x, z) - kRoadBedDepth;
            // note: the hills are biased upwards so that roads run through valleys and cuttings
            // rather than on causeways.
            const double hills = settings_.DetailAmplitude * (0.35 + hillNoise_.Sample(x, z));
            const double rise = SmoothStep(kFlatClearance, kFullHillClearance, clearance_[index]);
            double height = base + rise * hills;
            for (const Lake& lake : lakes) {
                const double d = TorusDistance(x, z, lake.X, lake.Z);
                if (d >= lake.Radius) continue;
                const double bed = lake.WaterLevel - 3.0;
                const double depth = SmoothStep(lake.Radius, 0.5 * lake.Radius, d);
                // Blends from untouched ground at the shore to the bed at half the radius; min
                // keeps ground already below the bed from being raised. Height 10 with the bed at
                // 5 becomes 7.5 at three quarters of the radius.
                height = height + (std::min(height, bed) - height) * depth;
            }
            heights_[index] = static_cast<float>(height);
        }
    }
}

double TerrainField::Bilinear(const std::vector<float>& grid, double x, double z) const {
    const double u = (WrapWorldCoordinate(x) + kWorldHalfMap) / kGridSpacing;
    const double v = (WrapWorldCoordinate(z) + kWorldHalfMap) / kGridSpacing;
    const double fu = std::floor(u);
    const double fv = std::floor(v);
    const int i = static_cast<int>(fu);
    const int j = static_cast<int>(fv);
    const double tu = u - fu;
    const double tv = v - fv;
    auto at = [&](int a, int b) {
        return static_cast<double>(grid[static_cast<std::size_t>(WrapIndex(b)) * kGridCells +
                                        static_cast<std::size_t>(WrapIndex(a))]);
    };
    // Blends along x on both rows, then along z. In the last cell i + 1 wraps to 0, which joins
    // the opposite edges without a seam.
    const double low = at(i, j) + (at(i + 1, j) - at(i, j)) * tu;
    const double high = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * tu;
    return low + (high - low) * tv;
}

double TerrainField::TerrainHeight(double x, double z) const { return Bilinear(heights_, x, z); }

double TerrainField::RoadClearance(double x, double z) const { return Bilinear(clearance_, x, z); }

float TerrainField::GridHeight(int i, int j) const {
    return heights_[static_cast<std::size_t>(WrapIndex(j)) * kGridCells +
                    static_cast<std::size_t>(WrapIndex(i))];
}

}  // namespace tr
