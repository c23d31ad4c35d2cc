#pragma once

#include "content/world/MapBlueprint.h"
#include "platform/core/Random.h"

namespace tr {

/// Places the mission points of a map on its roads, of all four kinds, with their values, and
/// lays each course mission's course along the lanes ahead of its trigger: a chain of checkpoint
/// gates, obstacles (cones and barrels; ramps on parkour courses) and the spot the player starts
/// from.
class MissionPlanner {
public:
    /// Mission points of each kind on map 0; map 1 has one more of each.
    static constexpr int kPointsPerKindMap0 = 2;
    /// No mission point lies closer than this to the map's spawn point or to another one, metres.
    static constexpr float kSpacing = 250.0f;

    static void Plan(MapBlueprint& map, RandomStream& random);
};

}  // namespace tr
