#pragma once

#include <vector>

#include "platform/core/Vector3.h"

namespace tr {

/// Where the wrapping map's shifted copies must be drawn: the map is a square of side `mapSize`
/// metres centred on the origin, and a camera whose view distance reaches across an edge sees
/// the far side's content moved by one map size over that edge (at most the 8 neighbours of a
/// 3 x 3 tiling). Feed the result to RenderCollector::Options::worldCopyOffsets.
class WorldCopies {
public:
    /// Offsets (x and z multiples of `mapSize`, y 0) for a camera at `camera` seeing
    /// `viewDistance` metres; empty when the view stays inside the map or the sizes are not
    /// positive. A view distance of half the map or more needs every neighbour.
    static std::vector<Vector3> OffsetsFor(const Vector3& camera, float viewDistance, float mapSize);
};

}  // namespace tr
