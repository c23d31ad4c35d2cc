#pragma once

#include <string>
#include <vector>

#include "fixtures/TestWorld.h"
#include "traffic/LaneBezierHandler.h"
#include "traffic/MapTrafficData.h"

namespace tr::test {

/// A lane start point object "<name>" carrying the curve, with children "<name> End" and
/// "Bezier 0", "Bezier 1" for the control points; the point cache is filled, nothing is stored.
inline LaneBezierHandler& MakeLaneCurve(TestWorld& world, const std::string& name, const Vector3& start,
                                        const Vector3& end, const std::vector<Vector3>& controls = {}) {
    SceneObject& startObject = world.Create(name);
    startObject.GetTransform().SetPosition(start);
    SceneObject& endObject = world.Create(name + " End", &startObject.GetTransform());
    endObject.GetTransform().SetPosition(end);
    auto& curve = startObject.AddComponent<LaneBezierHandler>();
    curve.IsStartPoint = true;
    curve.EndPoint = &endObject;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        SceneObject& control = world.Create("Bezier " + std::to_string(i), &startObject.GetTransform());
        control.GetTransform().SetPosition(controls[i]);
        curve.BezierPoints.emplace_back(&control);
    }
    curve.UpdateCachedPoints();
    return curve;
}

/// Appends a lane on `curve` to road `roadId`, with its flags taken from the curve.
inline Lane& AddLane(MapTrafficData& network, int roadId, LaneBezierHandler& curve,
                     const std::vector<JointLaneData>& joints) {
    Road& road = network.RoadData[static_cast<std::size_t>(roadId)];
    Lane& lane = road.Lanes.emplace_back();
    lane.StartLane = &curve.GetObject();
    lane.EndLane = curve.EndPoint;
    lane.Bezier = &curve;
    lane.RoadID = roadId;
    lane.WaitForClearIntersection = curve.WaitForClearIntersection;
    lane.DontWaitForThisLane = curve.DontWaitForThisLane;
    lane.JointLanes = joints;
    lane.JointLaneCount = static_cast<int>(joints.size());
    road.LaneCount = static_cast<int>(road.Lanes.size());
    return lane;
}

/// A small, valid network: a two-way road 0 running north, a junction (road 1, intersection 0)
/// at its north end where a lane turns right (free turn) and one goes straight on (waits for a
/// clear junction), and a road 2 on each exit; every lane continues somewhere.
inline MapTrafficData MakeSmallNetwork(TestWorld& world) {
    MapTrafficData network;
    network.RoadData.resize(3);
    network.RoadCount = 3;
    for (int r = 0; r < 3; ++r) {
        SceneObject& roadObject = world.Create("Road " + std::to_string(r));
        network.RoadData[static_cast<std::size_t>(r)].RoadObj = &roadObject;
    }
    network.RoadData[1].IntersectionID = 0;

    auto baked = [&](const std::string& name, Vector3 start, Vector3 end,
                     const std::vector<Vector3>& controls, bool intersection = false, bool wait = false,
                     bool dontWait = false) -> LaneBezierHandler& {
        LaneBezierHandler& curve = MakeLaneCurve(world, name, start, end, controls);
        curve.IsIntersection = intersection;
        curve.WaitForClearIntersection = wait;
        curve.DontWaitForThisLane = dontWait;
        curve.BakeStoredCurveData();
        return curve;
    };
    AddLane(network, 0, baked("North", {0, 0, 0}, {0, 0, 100}, {}), {{1, 0}, {1, 1}});
    AddLane(network, 0, baked("South", {4, 0, 100}, {4, 0, 0}, {{4, 0, 50}}), {{0, 0}});
    AddLane(network, 1, baked("Turn", {0, 0, 100}, {10, 0, 110}, {{0, 0, 110}}, true, false, true), {{2, 0}});
    AddLane(network, 1, baked("Ahead", {0, 0, 100}, {0, 0, 120}, {}, true, true, false), {{2, 1}});
    AddLane(network, 2, baked("East", {10, 0, 110}, {100, 0, 130}, {{40, 0, 110}, {70, 0, 130}}), {{0, 1}});
    AddLane(network, 2, baked("Onward", {0, 0, 120}, {0, 5, 200}, {{0, 2, 160}}), {{0, 1}});
    return network;
}

}  // namespace tr::test
