#pragma once

namespace tr {

/// A reference to a lane of the same map: road `RoadID` (index into `MapTrafficData::RoadData`)
/// and lane `LaneID` (index into that road's `Lanes`).
struct JointLaneData {
    int RoadID = 0;
    int LaneID = 0;

    JointLaneData() = default;
    JointLaneData(int roadId, int laneId) : RoadID(roadId), LaneID(laneId) {}

    friend bool operator==(const JointLaneData&, const JointLaneData&) = default;
};

}  // namespace tr
