/*
 * Turns a map index and a seed into a finished blueprint by running the planners in turn over one
 * random stream. Lanes are built on the unshaped terrain first, because their surface samples are
 * what marks the roads on it; lakes are planned after that, and then the ground is shaped. Spawn
 * point, scenery and missions follow on the final terrain. Moving a step that draws random numbers
 * changes what later steps receive.
 */
#include "content/world/MapGenerator.h"

#include <cmath>
#include <limits>

#include "content/world/LaneNetworkBuilder.h"
#include "content/world/MapLayouts.h"
#include "content/world/MissionPlanner.h"
#include "content/world/SceneryPlanner.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace tr {

std::uint64_t MapGenerator::DefaultSeed(int mapIndex) {
    // Every index other than 1 shares map 0's seed, which agrees with `Generate` falling back to
    // map 0.
    return mapIndex == 1 ? 0x70726964657231ull : 0x70726964657230ull;
}

MapBlueprint MapGenerator::Generate(int mapIndex, std::uint64_t seed) {
    if (mapIndex < 0 || mapIndex >= kMapCount) {
        Log::Errorf("Map generator: there is no map {}; building map 0", mapIndex);
        mapIndex = 0;
    }
    RandomStream random(seed);
    MapBlueprint map;
    map.MapIndex = mapIndex;
    map.Seed = seed;
    MapLayouts::Layout layout = mapIndex == 0 ? MapLayouts::City(random) : MapLayouts::Towns(random);
    auto terrain = std::make_shared<TerrainField>(layout.Ground);
    LaneNetworkBuilder::Output network = LaneNetworkBuilder::Build(layout.Graph, *terrain);
    map.Roads = std::move(network.Roads);
    map.IntersectionCount = network.IntersectionCount;
    terrain->MarkRoads(network.SurfaceSamples);
    const std::vector<TerrainField::Lake> lakes =
        SceneryPlanner::PlanLakes(*terrain, random, mapIndex == 0 ? 4 : 7);
    terrain->Shape(lakes);
    map.Terrain = terrain;
    for (const TerrainField::Lake& lake : lakes)
        map.WaterAreas.push_back(SceneryPlanner::WaterArea(lake));

    // The spawn point: on the asphalt of the ordinary road nearest the layout's chosen spot, in the
    // middle of its first lane that runs along the road, facing along it.
    float best = std::numeric_limits<float>::max();
    for (const RoadBlueprint& road : map.Roads) {
        if (road.IntersectionID >= 0 || road.Kind == RoadKind::Bend) continue;
        const Vector3 middle = (road.CentreStart + road.CentreEnd) * 0.5f;
        const float gap = Vector3::Distance(
            {middle.x, 0.0f, middle.z},
            {static_cast<float>(layout.SpawnTarget.X), 0.0f, static_cast<float>(layout.SpawnTarget.Z)});
        // On equal distances the earlier road stays chosen. `best` is lowered only once a usable
        // lane is found, so a nearer road without one cannot block a farther road.
        if (gap >= best) continue;
        const Vector3 dir =
            Vector3{road.CentreEnd.x - road.CentreStart.x, 0.0f, road.CentreEnd.z - road.CentreStart.z}
                .Normalized();
        const LaneBlueprint* along = nullptr;
        for (const LaneBlueprint& lane : road.Lanes) {
            // A positive dot product means the lane runs from the road's start towards its end;
            // oncoming lanes give a negative one.
            if (lane.ControlCount == 0 && Vector3::Dot(lane.End - lane.Start, dir) > 0.0f) {
                along = &lane;
                break;
            }
        }
        if (!along) continue;
        best = gap;
        Vector3 spot = (along->Start + along->End) * 0.5f;
        // The average of the lane ends' heights can miss a hump or dip between them, so y is read
        // again at the spot.
        spot.y = static_cast<float>(terrain->RoadSurfaceHeight(spot.x, spot.z)) + 0.6f;
        map.SpawnPosition = spot;
        // Heading 0 is along +z and 90 along +x: dir (1, 0, 0) gives atan2(1, 0), a quarter turn.
        map.SpawnHeadingDegrees = std::atan2(dir.x, dir.z) * Mathf::kRad2Deg;
    }
    SceneryPlanner::PlanScenery(map, random);
    MissionPlanner::Plan(map, random);
    return map;
}

}  // namespace tr
