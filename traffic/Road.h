#pragma once

#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"
#include "traffic/Lane.h"

namespace tr {

/// One road (a bundle of one-way lanes) or one intersection (whose lanes are the paths through it).
struct Road {
    /// The road's object in the scene.
    Handle<SceneObject> RoadObj;
    /// Entries in `Lanes`.
    int LaneCount = 0;
    /// -1 for an ordinary road; 0 or more marks an intersection and groups intersection roads.
    int IntersectionID = -1;
    /// When set, no vehicle may move onto any lane of this road.
    bool RoadClosed = false;
    /// The lanes, indexed by lane id within the road.
    std::vector<Lane> Lanes;
};

}  // namespace tr
