#pragma once

#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"
#include "traffic/AIVehicleLaneData.h"
#include "traffic/JointLaneData.h"
#include "traffic/LaneBezierHandler.h"

namespace tr {

/// One one-way lane of a road: a curve from its start point to its end point and the lanes a
/// vehicle may continue on at its end.
struct Lane {
    /// The start point object; its position is the lane start.
    Handle<SceneObject> StartLane;
    /// The end point object.
    Handle<SceneObject> EndLane;
    /// The lane's curve, on the start point object.
    Handle<LaneBezierHandler> Bezier;
    /// Entries in `JointLanes`; 0 makes the lane a dead end.
    int JointLaneCount = 0;
    /// Index of the lane's own road in `MapTrafficData::RoadData`.
    int RoadID = 0;
    /// Intersection lanes only: entered only while no other lane of the intersection that is not
    /// `DontWaitForThisLane` holds a vehicle.
    bool WaitForClearIntersection = false;
    /// Intersection lanes only: ignored by the other lanes' wait rule and always enterable.
    bool DontWaitForThisLane = false;
    /// The lanes that continue this one.
    std::vector<JointLaneData> JointLanes;
    /// Entries in `ActiveAIVehicles`.
    int TotalActiveAIVehicles = 0;
    /// Reset together with the lane's vehicles; no other use.
    int TotalInactiveAIVehicles = 0;
    /// The traffic vehicles now on this lane.
    std::vector<AIVehicleLaneData> ActiveAIVehicles;
};

}  // namespace tr
