#pragma once

#include <vector>

#include "content/world/RoadGraph.h"
#include "content/world/TerrainField.h"
#include "platform/core/Random.h"

namespace tr {

/// The road layouts and ground settings of the two maps. Every layout keeps to junctions of three
/// or four arms and leaves no road end open.
class MapLayouts {
public:
    /// A layout with the ground it is laid on.
    struct Layout {
        RoadGraph Graph;
        TerrainField::Settings Ground;
        /// Where the map's spawn point should be, near a road.
        GroundPoint SpawnTarget;
    };

    /// Map 0: a city grid (streets with avenues every other block), a ring road round it, and the
    /// two centre avenues running out through the ring across the map edges.
    static Layout City(RandomStream& random);
    /// Map 1: five towns joined by highways round the map and across its edges, and a mountain road
    /// over the hills in the middle.
    static Layout Towns(RandomStream& random);
};

}  // namespace tr
