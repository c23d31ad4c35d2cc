#pragma once

#include <vector>

#include "content/world/MapBlueprint.h"
#include "content/world/TerrainField.h"
#include "platform/core/Random.h"

namespace tr {

/// Places what lies beside the roads: lakes (their beds go into the terrain, their water volumes
/// are tagged "Water"), sand patches ("Sand"), ramps and jumps, and loose props along the roads.
class SceneryPlanner {
public:
    /// Lakes on open ground, clear of every road (the terrain's roads must be marked).
    static std::vector<TerrainField::Lake> PlanLakes(const TerrainField& terrain, RandomStream& random,
                                                     int count);
    /// The water volume of a lake: the part of the lake bed that is surely under water.
    static AreaBlueprint WaterArea(const TerrainField::Lake& lake);
    /// Sand patches, ramps and props (the terrain must be shaped).
    static void PlanScenery(MapBlueprint& map, RandomStream& random);
};

}  // namespace tr
