#pragma once

#include <vector>

#include "traffic/Road.h"

namespace tr {

/// The lane network of one map. Read-only at run time except for the lanes' vehicle lists and the
/// roads' closed flags; `LaneNetworkValidator` checks it when it is loaded.
struct MapTrafficData {
    /// Entries in `RoadData`; bounds the traffic manager's per-frame loops.
    int RoadCount = 0;
    /// The roads, indexed by road id.
    std::vector<Road> RoadData;
};

}  // namespace tr
