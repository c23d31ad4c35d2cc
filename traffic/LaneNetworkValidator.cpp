/*
 * Checks that a lane network is consistent with itself before it is used: counts match their
 * lists, ids point at existing entries, flags agree, and the stored curve data still fits the
 * curve. `Validate` runs a `NetworkCheck`, which tests all roads first and then lane by lane, each
 * lane going from counts and flags through joints to its curve. The first fault ends the run and
 * comes back as a `Result` with its place and a message; a default `Result` means success. The
 * order matters, because later checks index lists and evaluate curves that earlier ones have
 * already tested. Nothing in the network is changed.
 */
#include "traffic/LaneNetworkValidator.h"

#include <cmath>
#include <cstddef>

#include <fmt/format.h>

#include "platform/core/Finite.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"

namespace tr {

namespace {

using Result = LaneNetworkValidator::Result;
using Limits = LaneNetworkValidator::Limits;

// Builds a failed result. An id of -1 means "not applicable" and shortens the prefix: (3, 1) gives
// "road 3 lane 1: ", (3, -1) gives "road 3: " and (-1, -1) gives none, for faults of the whole
// network.
template <typename... Args>
Result Fault(int roadId, int laneId, fmt::format_string<Args...> format, Args&&... args) {
    Result result;
    result.Valid = false;
    result.RoadID = roadId;
    result.LaneID = laneId;
    const std::string where = laneId >= 0   ? fmt::format("road {} lane {}: ", roadId, laneId)
                              : roadId >= 0 ? fmt::format("road {}: ", roadId)
                                            : std::string();
    result.Message = where + fmt::format(format, std::forward<Args>(args)...);
    return result;
}

// Limits each axis on its own, so the allowed region is a cube around the origin, borders
// included. A NaN component fails because its comparison is false.
bool WithinRange(const Vector3& v, float limit) {
    return std::fabs(v.x) <= limit && std::fabs(v.y) <= limit && std::fabs(v.z) <= limit;
}

// Keeps references only, so the network and the limits must outlive the object. `Validate` meets
// this by running the check within the same expression that creates it.
class NetworkCheck {
public:
    NetworkCheck(const MapTrafficData& network, const Limits& limits) : network_(network), limits_(limits) {}

    Result Run() const {
        const std::size_t roads = network_.RoadData.size();
        if (roads > static_cast<std::size_t>(limits_.MaxRoads)) {
            return Fault(-1, -1, "the network lists {} roads, more than the {} allowed", roads,
                         limits_.MaxRoads);
        }
        // The sign is tested before the cast, since a negative count would turn into a huge
        // unsigned number. The same pattern guards the other stored counts below.
        if (network_.RoadCount < 0 || static_cast<std::size_t>(network_.RoadCount) != roads) {
            return Fault(-1, -1, "RoadCount is {} but the network lists {} roads", network_.RoadCount, roads);
        }
        // why: roads first, so that a road whose lanes are missing is reported as such rather than
        // through the first joint lane that points into it.
        for (std::size_t r = 0; r < roads; ++r) {
            if (Result road = CheckRoad(static_cast<int>(r)); !road.Valid) return road;
        }
        for (std::size_t r = 0; r < roads; ++r) {
            const std::size_t lanes = network_.RoadData[r].Lanes.size();
            for (std::size_t l = 0; l < lanes; ++l) {
                if (Result lane = CheckLane(static_cast<int>(r), static_cast<int>(l)); !lane.Valid)
                    return lane;
            }
        }
        return {};
    }

private:
    Result CheckRoad(int roadId) const {
        const Road& road = network_.RoadData[static_cast<std::size_t>(roadId)];
        const std::size_t lanes = road.Lanes.size();
        if (lanes > static_cast<std::size_t>(limits_.MaxLanesPerRoad)) {
            return Fault(roadId, -1, "{} lanes, more than the {} allowed", lanes, limits_.MaxLanesPerRoad);
        }
        if (road.LaneCount < 0 || static_cast<std::size_t>(road.LaneCount) != lanes) {
            return Fault(roadId, -1, "LaneCount is {} but the road lists {} lanes", road.LaneCount, lanes);
        }
        // An empty road with `LaneCount` 0 passes the comparison above, so it needs a test of its
        // own.
        if (lanes == 0) return Fault(roadId, -1, "the road has no lanes");
        // -1 marks an ordinary road and 0 or more an intersection, the split that `CheckFlags` and
        // `CheckCurve` rely on.
        if (road.IntersectionID < -1) {
            return Fault(roadId, -1, "IntersectionID is {}; it must be -1 or an intersection number",
                         road.IntersectionID);
        }
        return {};
    }

    // Goes from cheap bookkeeping to curve evaluation, so a simple mistake is reported before any
    // geometry is measured. The lane's own `RoadID` must equal the index of the road that lists
    // it.
    Result CheckLane(int roadId, int laneId) const {
        const Road& road = network_.RoadData[static_cast<std::size_t>(roadId)];
        const Lane& lane = road.Lanes[static_cast<std::size_t>(laneId)];
        if (lane.RoadID != roadId) {
            return Fault(roadId, laneId, "RoadID is {} but the lane is listed by road {}", lane.RoadID,
                         roadId);
        }
        if (Result counts = CheckCounts(roadId, laneId, lane); !counts.Valid) return counts;
        if (Result flags = CheckFlags(roadId, laneId, road, lane); !flags.Valid) return flags;
        for (std::size_t j = 0; j < lane.JointLanes.size(); ++j) {
            if (Result joint = CheckJoint(roadId, laneId, static_cast<int>(j), lane.JointLanes[j]);
                !joint.Valid)
                return joint;
        }
        return CheckCurve(roadId, laneId, road, lane);
    }

    // An empty joint list with a count of 0 is valid and makes the lane a dead end. The vehicle
    // count is held to its list in the same way, so a network with vehicles on its lanes can pass
    // too.
    Result CheckCounts(int roadId, int laneId, const Lane& lane) const {
        const std::size_t joints = lane.JointLanes.size();
        if (joints > static_cast<std::size_t>(limits_.MaxJointLanes)) {
            return Fault(roadId, laneId, "{} joint lanes, more than the {} allowed", joints,
                         limits_.MaxJointLanes);
        }
        if (lane.JointLaneCount < 0 || static_cast<std::size_t>(lane.JointLaneCount) != joints) {
            return Fault(roadId, laneId, "JointLaneCount is {} but the lane lists {} joint lanes",
                         lane.JointLaneCount, joints);
        }
        const std::size_t vehicles = lane.ActiveAIVehicles.size();
        if (lane.TotalActiveAIVehicles < 0 ||
            static_cast<std::size_t>(lane.TotalActiveAIVehicles) != vehicles) {
            return Fault(roadId, laneId, "TotalActiveAIVehicles is {} but the lane lists {} vehicles",
                         lane.TotalActiveAIVehicles, vehicles);
        }
        return {};
    }

    // Both flags only have meaning inside an intersection, and they exclude each other: one makes
    // the lane wait for the others, the other makes it enterable at any time.
    Result CheckFlags(int roadId, int laneId, const Road& road, const Lane& lane) const {
        const bool intersection = road.IntersectionID >= 0;
        if (!intersection && (lane.WaitForClearIntersection || lane.DontWaitForThisLane)) {
            return Fault(roadId, laneId,
                         "an intersection flag (WaitForClearIntersection or DontWaitForThisLane) is set on a "
                         "lane of an ordinary road");
        }
        if (lane.WaitForClearIntersection && lane.DontWaitForThisLane) {
            return Fault(roadId, laneId, "both WaitForClearIntersection and DontWaitForThisLane are set");
        }
        return {};
    }

    // The road id is tested before it is used as an index to find that road's lane count. Ids
    // start at 0, so in a network of 4 roads a joint to road 3 is accepted and one to road 4 is a
    // fault.
    Result CheckJoint(int roadId, int laneId, int jointIndex, const JointLaneData& joint) const {
        const std::size_t roads = network_.RoadData.size();
        if (joint.RoadID < 0 || static_cast<std::size_t>(joint.RoadID) >= roads) {
            return Fault(roadId, laneId,
                         "joint lane {} names road {}, which does not exist (the network has {} roads)",
                         jointIndex, joint.RoadID, roads);
        }
        const std::size_t lanes = network_.RoadData[static_cast<std::size_t>(joint.RoadID)].Lanes.size();
        if (joint.LaneID < 0 || static_cast<std::size_t>(joint.LaneID) >= lanes) {
            return Fault(
                roadId, laneId,
                "joint lane {} names lane {} of road {}, which does not exist (that road has {} lanes)",
                jointIndex, joint.LaneID, joint.RoadID, lanes);
        }
        return {};
    }

    Result CheckCurve(int roadId, int laneId, const Road& road, const Lane& lane) const {
        const LaneBezierHandler* curve = lane.Bezier.Get();
        if (!curve) return Fault(roadId, laneId, "the lane has no curve (Bezier is missing)");
        // `UpdateCachedPoints` does nothing on a handler without this mark, so its point cache
        // would never be refreshed.
        if (!curve->IsStartPoint) return Fault(roadId, laneId, "the lane's curve is not marked IsStartPoint");
        // `CurvePointCount` stops at two, so a third control point would be listed but have no
        // effect on the curve.
        if (curve->BezierPoints.size() > static_cast<std::size_t>(LaneBezierHandler::kMaxBezierPoints)) {
            return Fault(roadId, laneId, "the curve has {} control points; a lane uses at most {}",
                         curve->BezierPoints.size(), LaneBezierHandler::kMaxBezierPoints);
        }
        // The flags exist twice, on the lane and on its curve, and both copies must say the same.
        // The curve's `IsIntersection` is compared with the road's `IntersectionID`, as the lane
        // has no such field.
        if (curve->IsIntersection != (road.IntersectionID >= 0) ||
            curve->WaitForClearIntersection != lane.WaitForClearIntersection ||
            curve->DontWaitForThisLane != lane.DontWaitForThisLane) {
            return Fault(roadId, laneId,
                         "the intersection flags of the lane disagree with those of its curve");
        }
        // `StartLane` and `EndLane` are compared only when they are set; an absent one is not a
        // fault here.
        if (lane.StartLane && lane.StartLane.Get() != &curve->GetObject()) {
            return Fault(roadId, laneId, "StartLane is not the object that carries the lane's curve");
        }
        if (lane.EndLane && curve->EndPoint && lane.EndLane.Get() != curve->EndPoint.Get()) {
            return Fault(roadId, laneId, "EndLane is not the end point of the lane's curve");
        }
        // Points come first because the length and direction checks both compute from
        // `CachedPoints` and need finite values there.
        if (Result points = CheckPoints(roadId, laneId, *curve); !points.Valid) return points;
        if (Result length = CheckLength(roadId, laneId, *curve); !length.Valid) return length;
        return CheckDirections(roadId, laneId, *curve);
    }

    Result CheckPoints(int roadId, int laneId, const LaneBezierHandler& curve) const {
        // All four entries must be finite and in range, even P1 and P2 of a lane whose curve does
        // not use them.
        for (std::size_t i = 0; i < curve.CachedPoints.size(); ++i) {
            const Vector3& point = curve.CachedPoints[i];
            if (!IsFinite(point) || !WithinRange(point, limits_.MaxCoordinate)) {
                return Fault(roadId, laneId, "stored point P{} is {}, outside the world", i, point);
            }
        }
        // The stored points must still be where the point objects are; otherwise the traffic would
        // drive a curve that the road no longer has.
        const SceneObject* end = curve.EndPoint.Get();
        // Without an end point object `UpdateCachedPoints` leaves the cache alone as well, so the
        // stored points stand on their own and there is nothing to compare them with.
        if (!end) return {};
        for (int k = 0; k < curve.CurvePointCount(); ++k) {
            if (!curve.BezierPoints[static_cast<std::size_t>(k)]) {
                return Fault(roadId, laneId, "control point {} of the lane's curve is gone", k);
            }
        }
        // The count is tested before each index, so a straight lane never reads its empty
        // `BezierPoints`. The zero vectors are placeholders that the loop below skips.
        const Vector3 expected[4] = {curve.GetTransform().Position(),
                                     curve.CurvePointCount() >= 1 && curve.BezierPoints[0]
                                         ? curve.BezierPoints[0]->GetTransform().Position()
                                         : Vector3::Zero(),
                                     curve.CurvePointCount() >= 2 && curve.BezierPoints[1]
                                         ? curve.BezierPoints[1]->GetTransform().Position()
                                         : Vector3::Zero(),
                                     end->GetTransform().Position()};
        for (int i = 0; i < 4; ++i) {
            // A straight lane compares only P0 and P3, and a lane with one control point P0, P1
            // and P3. Unused entries may therefore hold any value that passed the range test.
            if ((i == 1 && curve.CurvePointCount() < 1) || (i == 2 && curve.CurvePointCount() < 2)) continue;
            const float gap = Vector3::Distance(expected[i], curve.CachedPoints[static_cast<std::size_t>(i)]);
            // Written as a negated `<=` so that a NaN gap counts as a fault; `gap > limit` would
            // let it through. The length and angle tests use the same form.
            if (!(gap <= limits_.PointTolerance)) {
                return Fault(roadId, laneId, "stored point P{} is {:.3f} m away from its point object", i,
                             gap);
            }
        }
        return {};
    }

    Result CheckLength(int roadId, int laneId, const LaneBezierHandler& curve) const {
        const float stored = curve.CachedLength;
        if (!std::isfinite(stored) || stored <= 0.0f) {
            return Fault(roadId, laneId, "CachedLength is {}; a lane needs a positive stored length", stored);
        }
        // `MeasureLength` is used because `GetLength` would just return the stored value under
        // test. The accuracy is the default of `BakeStoredCurveData`, so both sides sample the
        // curve alike.
        const float measured = curve.MeasureLength(LaneBezierHandler::kTrafficAccuracy);
        // The allowance grows with the curve, plus a fixed 1 cm that keeps very short lanes from
        // failing on rounding. With a `LengthTolerance` of 0.01, a 50 m curve may differ by 0.51
        // m.
        if (!(std::fabs(measured - stored) <= measured * limits_.LengthTolerance + 0.01f)) {
            return Fault(roadId, laneId, "CachedLength is {:.3f} m but the curve measures {:.3f} m", stored,
                         measured);
        }
        return {};
    }

    Result CheckDirections(int roadId, int laneId, const LaneBezierHandler& curve) const {
        for (std::size_t i = 0; i < curve.CachedDir.size(); ++i) {
            const Quaternion& stored = curve.CachedDir[i];
            // This is the squared length, which is 1 for a rotation. A quaternion of four zeros
            // gives 0 and is rejected.
            const float norm = Quaternion::Dot(stored, stored);
            if (!IsFinite(stored) || std::fabs(norm - 1.0f) > 1e-3f) {
                return Fault(roadId, laneId, "CachedDir[{}] is {}, not a rotation", i, stored);
            }
            // Uses the same steps as `BakeStoredCurveData`, so entry 3 is compared with the curve
            // at t = 0.6.
            const Vector3 along = curve.TravelDirection(static_cast<float>(i) / 5.0f);
            // A zero vector means the lane has no direction at this point, so there is no angle to
            // measure.
            if (along == Vector3::Zero()) continue;
            // Turning the forward axis by the stored rotation gives its heading. Only the heading
            // is compared; a roll around it does not change the angle.
            const float angle = Vector3::Angle(stored * Vector3::Forward(), along);
            if (!(angle <= limits_.DirectionToleranceDegrees)) {
                return Fault(roadId, laneId,
                             "CachedDir[{}] points {:.1f} degrees away from the curve at t = {:.1f}", i,
                             angle, static_cast<float>(i) / 5.0f);
            }
        }
        return {};
    }

    const MapTrafficData& network_;
    const Limits& limits_;
};

}  // namespace

Result LaneNetworkValidator::Validate(const MapTrafficData& network) { return Validate(network, Limits{}); }

Result LaneNetworkValidator::Validate(const MapTrafficData& network, const Limits& limits) {
    return NetworkCheck(network, limits).Run();
}

// The gate for loading a map: a fault is logged and reported as false, and reacting to it is left
// to the caller. `mapIndex` serves only to name the map in the log line.
bool LaneNetworkValidator::ValidateOnLoad(const MapTrafficData& network, int mapIndex) {
    const Result result = Validate(network);
    if (result.Valid) return true;
    Log::Errorf("Lane network of map {} rejected: {}", mapIndex, result.Message);
    return false;
}

}  // namespace tr
