#pragma once

#include <vector>

#include "content/world/MapBlueprint.h"
#include "content/world/RoadGraph.h"
#include "content/world/TerrainField.h"

namespace tr {

/// Turns a road layout into the lane network: every road a bundle of one-way lanes in both
/// directions (right-hand traffic, inner lane first), cut at the map edges where it continues on
/// the other side; every junction an intersection road whose lanes are the paths through it
/// (crossing paths wait for a clear intersection, the right turn never waits and is not waited
/// for); every bend a short ordinary road; lanes joined end to start. All points lie on the road
/// surface of `terrain`; the stored lengths and directions are filled in.
class LaneNetworkBuilder {
public:
    struct Output {
        std::vector<RoadBlueprint> Roads;
        int IntersectionCount = 0;
        /// Centre-line samples with half widths, for flattening the terrain under the roads.
        std::vector<TerrainField::RoadSample> SurfaceSamples;
    };

    /// Builds the network. Roads are numbered in edge order (a road cut at an edge gives one road
    /// per piece), then the bends and intersections in node order.
    static Output Build(const RoadGraph& graph, const TerrainField& terrain);

    /// Radius of the crossing or bend at a node where roads with up to `lanesPerDirection` lanes
    /// meet, metres: the roads stop this far from the node.
    static double JunctionRadius(int lanesPerDirection);
    /// Half the paved width of a road with this many lanes each way, metres.
    static double RoadHalfWidth(int lanesPerDirection);
    /// Fills `StoredLength` and `StoredDirections` from the lane's points, by the rules the lane
    /// curve uses (length at accuracy 10, look rotations along the travel direction).
    static void BakeLane(LaneBlueprint& lane);
};

}  // namespace tr
