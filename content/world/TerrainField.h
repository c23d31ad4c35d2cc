#pragma once

#include <cstdint>
#include <vector>

#include "content/world/PeriodicNoise.h"

namespace tr {

/// The ground of one map on the wrapping square, in two layers:
/// - the road surface: a smooth field (gentle rolling plus optional mountains) that every road is
///   graded to, defined everywhere so that lanes, road colliders and the traffic's ground rays all
///   agree: `RoadSurfaceHeight`;
/// - the terrain: a periodic heightfield (`kGridCells` samples per side, 8 m apart) that follows the
///   road surface just below the pavement near roads and rises into hills away from them, with
///   lake beds pressed into it: `TerrainHeight`.
/// Both tile across the edges: the height at x and at x ± 4496 m is equal, likewise for z.
class TerrainField {
public:
    /// Heightfield samples along each side; 4496 / 562 = 8 m between samples.
    static constexpr int kGridCells = 562;
    static constexpr double kGridSpacing = 8.0;
    /// How far below the road surface the terrain lies under a road, metres.
    static constexpr double kRoadBedDepth = 0.12;

    /// A smooth round hill (positive height) or hollow in the road surface.
    struct Mountain {
        double X = 0.0;
        double Z = 0.0;
        double Radius = 600.0;
        double Height = 100.0;
    };
    /// A lake bed pressed into the terrain; the water stands at `WaterLevel`.
    struct Lake {
        double X = 0.0;
        double Z = 0.0;
        double Radius = 120.0;
        double WaterLevel = 0.0;
    };
    /// A point of a road's centre line with the road's half width, for flattening the terrain.
    struct RoadSample {
        double X = 0.0;
        double Z = 0.0;
        double HalfWidth = 4.0;
    };
    struct Settings {
        std::uint64_t Seed = 1;
        double SurfaceBase = 10.0;
        /// Amplitude of the road surface's rolling, metres, with this many lattice cells per side.
        double SurfaceAmplitude = 8.0;
        int SurfaceCells = 4;
        /// Amplitude of the hills away from roads, metres.
        double DetailAmplitude = 14.0;
        int DetailCells = 16;
        int DetailOctaves = 4;
        std::vector<Mountain> Mountains;
    };

    explicit TerrainField(Settings settings);

    /// Height of the road surface at world (x, z), metres.
    double RoadSurfaceHeight(double x, double z) const;
    /// Records where the roads run (the clearance map that keeps hills off them).
    void MarkRoads(const std::vector<RoadSample>& roads);
    /// Fills the heightfield: flattened to the road bed near the marked roads, hills elsewhere,
    /// lake beds pressed in.
    void Shape(const std::vector<Lake>& lakes);
    /// Bilinear terrain height at world (x, z), metres (after Shape).
    double TerrainHeight(double x, double z) const;
    /// Heightfield sample (i, j), i along x and j along z, both wrapped into 0..kGridCells-1; sample
    /// (0, 0) lies at world (-2248, -2248).
    float GridHeight(int i, int j) const;
    /// Distance from (x, z) to the nearest road edge, metres, capped at 64 m (after MarkRoads).
    double RoadClearance(double x, double z) const;
    const Settings& GetSettings() const { return settings_; }

private:
    static int WrapIndex(int i);
    double Bilinear(const std::vector<float>& grid, double x, double z) const;

    Settings settings_;
    PeriodicNoise surfaceNoise_;
    PeriodicNoise hillNoise_;
    std::vector<float> heights_;
    std::vector<float> clearance_;
};

}  // namespace tr
