#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "content/world/MapBlueprint.h"

namespace tr {

/// Figures about a generated map, for a person checking the content (`--map-stats`) and for tests.
struct MapStats {
    int Roads = 0;
    int OrdinaryRoads = 0;
    int Intersections = 0;
    int Lanes = 0;
    /// Sum of the stored lane lengths, metres.
    double TotalLaneLength = 0.0;
    /// Traffic vehicles the network holds with their gaps, away from the spawn point.
    int VehicleCapacity = 0;
    /// Mission points by kind (time trial, speed check, drift, parkour).
    std::array<int, 4> MissionPoints{};
    int WaterAreas = 0;
    int SandAreas = 0;
    int Ramps = 0;
    int Props = 0;
    int Buildings = 0;
    int Trees = 0;
    /// Steepest rise of an ordinary lane from its start to its end, percent.
    double SteepestGrade = 0.0;
    /// Paved road surface triangles (the road colliders).
    int RoadTriangles = 0;
    bool NetworkValid = false;
    /// Seconds to generate the map data and to put it into a scene.
    double GenerateSeconds = 0.0;
    double SceneSeconds = 0.0;

    /// Generates map `mapIndex` with `seed`, builds it into the scene of a scratch engine and
    /// measures it. note: only while no other engine exists (one engine at a time).
    static MapStats Measure(int mapIndex, std::uint64_t seed);
    /// The figures as lines of text.
    std::string Describe(int mapIndex) const;
};

/// Prints the figures of map `mapIndex` (built with its default seed) to standard output; returns
/// the process exit code (0, or 1 for a map that does not exist or a network the validator refuses).
int PrintMapStats(int mapIndex);

}  // namespace tr
