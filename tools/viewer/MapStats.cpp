/*
 * Generates a map and reports figures about it. Measure makes the blueprint, assembles it in a
 * scratch engine and counts from two sources: the built traffic network for roads, lanes and
 * capacity, and the blueprint for mission points, slopes, areas and props. PrintMapStats checks
 * the index, runs Measure and prints the text from Describe.
 */
#include "tools/viewer/MapStats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "content/world/MapGenerator.h"
#include "content/world/MapSceneBuilder.h"
#include "content/world/RoadSurfaceMesh.h"
#include "content/world/VehicleCapacity.h"
#include "platform/scene/Engine.h"

namespace tr {

MapStats MapStats::Measure(int mapIndex, std::uint64_t seed) {
    using Clock = std::chrono::steady_clock;
    MapStats stats;
    const auto begin = Clock::now();
    const MapBlueprint map = MapGenerator::Generate(mapIndex, seed);
    const auto generated = Clock::now();
    // Made after the first timing ends, so starting the engine counts towards SceneSeconds.
    Engine engine;
    const MapSceneBuilder::BuiltMap built = MapSceneBuilder::Build(engine.GetScene(), map);
    const auto assembled = Clock::now();
    stats.GenerateSeconds = std::chrono::duration<double>(generated - begin).count();
    stats.SceneSeconds = std::chrono::duration<double>(assembled - generated).count();
    stats.NetworkValid = built.NetworkValid;
    // Taken from the network's own count, whereas the split into intersections and ordinary roads
    // is counted from RoadData.
    stats.Roads = built.Network.RoadCount;
    for (const Road& road : built.Network.RoadData) {
        if (road.IntersectionID >= 0)
            ++stats.Intersections;
        else
            ++stats.OrdinaryRoads;
        for (const Lane& lane : road.Lanes) {
            ++stats.Lanes;
            // A lane without a curve still counts as a lane but adds no length.
            if (lane.Bezier) stats.TotalLaneLength += lane.Bezier->CachedLength;
        }
    }
    // The tr:: is needed: inside MapStats the plain name VehicleCapacity means the int member and
    // hides the class.
    stats.VehicleCapacity = tr::VehicleCapacity::Of(built.Network, map.SpawnPosition);
    // The numeric value of the kind is the index, so the array size and the order used in Describe
    // must follow the enum.
    for (const MissionPointBlueprint& point : map.MissionPoints)
        ++stats.MissionPoints[static_cast<std::size_t>(point.Kind)];
    for (const RoadBlueprint& road : map.Roads) {
        if (road.IntersectionID >= 0) continue;
        for (const LaneBlueprint& lane : road.Lanes) {
            // Heights are set to 0 to get the horizontal run: a lane that rises or falls 10 m over
            // a run of 200 m has a grade of 5 percent.
            const float run =
                Vector3::Distance({lane.Start.x, 0.0f, lane.Start.z}, {lane.End.x, 0.0f, lane.End.z});
            // Runs of 1 m or less are left out, as dividing by so small a length would give
            // meaningless grades.
            if (run > 1.0f)
                stats.SteepestGrade =
                    std::max(stats.SteepestGrade, 100.0 * std::fabs(lane.End.y - lane.Start.y) / run);
        }
    }
    stats.RoadTriangles = static_cast<int>(RoadSurfaceMesh(map).TriangleCount());
    stats.WaterAreas = static_cast<int>(map.WaterAreas.size());
    stats.SandAreas = static_cast<int>(map.SandAreas.size());
    stats.Ramps = static_cast<int>(map.Ramps.size());
    stats.Props = static_cast<int>(map.Props.size());
    stats.Buildings = static_cast<int>(map.Buildings.size());
    stats.Trees = static_cast<int>(map.Trees.size());
    return stats;
}

std::string MapStats::Describe(int mapIndex) const {
    std::string text = fmt::format("Map {}\n", mapIndex);
    text += fmt::format("  roads:             {} ({} ordinary, {} intersections)\n", Roads, OrdinaryRoads,
                        Intersections);
    text += fmt::format("  lanes:             {}\n", Lanes);
    text += fmt::format("  total lane length: {:.1f} km\n", TotalLaneLength / 1000.0);
    // The distances are fixed text here and do not follow a change in the capacity rules.
    text += fmt::format("  vehicle capacity:  {} (15 m gaps, lanes from 100 m off the spawn point)\n",
                        VehicleCapacity);
    text += fmt::format("  mission points:    {} time trial, {} speed check, {} drift, {} parkour\n",
                        MissionPoints[0], MissionPoints[1], MissionPoints[2], MissionPoints[3]);
    text += fmt::format("  water areas: {}, sand areas: {}, ramps and jumps: {}, props: {}\n", WaterAreas,
                        SandAreas, Ramps, Props);
    text += fmt::format("  buildings: {}, trees: {}\n", Buildings, Trees);
    text += fmt::format("  steepest lane:     {:.1f} % grade; road surface: {} triangles\n", SteepestGrade,
                        RoadTriangles);
    text += fmt::format("  network check:     {}\n", NetworkValid ? "passed" : "FAILED");
    text += fmt::format("  build time:        {:.1f} ms (generate {:.1f} ms, scene {:.1f} ms)\n",
                        (GenerateSeconds + SceneSeconds) * 1000.0, GenerateSeconds * 1000.0,
                        SceneSeconds * 1000.0);
    return text;
}

int PrintMapStats(int mapIndex) {
    if (mapIndex < 0 || mapIndex >= MapGenerator::kMapCount) {
        std::fprintf(stderr, "torusrider: there is no map %d (maps are 0 and 1)\n", mapIndex);
        return 1;
    }
    const MapStats stats = MapStats::Measure(mapIndex, MapGenerator::DefaultSeed(mapIndex));
    std::fputs(stats.Describe(mapIndex).c_str(), stdout);
    // The figures are printed even when the network check failed; the exit code then reports the
    // failure to scripts.
    return stats.NetworkValid ? 0 : 1;
}

}  // namespace tr
