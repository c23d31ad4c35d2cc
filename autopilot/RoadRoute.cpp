/*
 * Keeps the road network as a graph of lanes, each a row of sample points with links to the lanes
 * that follow, and plans routes over it. Build samples the lane curves and hands them to SetLanes,
 * which adds lengths and backward links; one of the two must run before a query can find a lane.
 * NearestLane snaps a position to a sample, from where Plan searches forwards and RunUpStart walks
 * backwards. Distances go through Delta, so they stay right across the edge of a wrapping map.
 */
#include "autopilot/RoadRoute.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>

#include "traffic/LaneBezierHandler.h"
#include "traffic/MapTrafficData.h"

namespace tr {
namespace {

Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

}  // namespace

void RoadRoute::Build(const MapTrafficData& network, float mapSize) {
    std::vector<LanePath> lanes;
    // Index of each road's first lane in the flat list. It is completed before links are read,
    // since a joint may name a road further on. Roads with 2 and 3 lanes start at 0 and 2, so lane
    // 2 of road 1 is number 4.
    std::vector<int> firstOfRoad;
    int count = 0;
    for (const Road& road : network.RoadData) {
        firstOfRoad.push_back(count);
        count += static_cast<int>(road.Lanes.size());
    }
    lanes.resize(static_cast<std::size_t>(count));
    int index = 0;
    for (const Road& road : network.RoadData) {
        for (const Lane& lane : road.Lanes) {
            LanePath& path = lanes[static_cast<std::size_t>(index++)];
            // A lane without a curve stays in the list with no points, because dropping it would
            // shift the numbers the links use.
            if (const LaneBezierHandler* curve = lane.Bezier.Get()) {
                // note: by length, so that the chords between samples keep to the road on the long
                // bends of the mountain roads too.
                const float length =
                    curve->CachedLength > 0.0f ? curve->CachedLength : curve->MeasureLength(20);
                // One sample more than there are chords, so that both ends are included: a length
                // of 4.5 spacings needs 5 chords and 6 samples, unless kSamplesPerLane asks for
                // more.
                const int samples =
                    std::max(kSamplesPerLane, static_cast<int>(std::ceil(length / kSampleSpacing)) + 1);
                for (int i = 0; i < samples; ++i)
                    path.points.push_back(curve->GetPosition(static_cast<float>(i) / (samples - 1), true));
            }
            for (const JointLaneData& joint : lane.JointLanes) {
                // The road number is used as an index just below, so it is checked here; the lane
                // number that results is checked in SetLanes.
                if (joint.RoadID < 0 || joint.RoadID >= static_cast<int>(firstOfRoad.size())) continue;
                path.next.push_back(firstOfRoad[static_cast<std::size_t>(joint.RoadID)] + joint.LaneID);
            }
        }
    }
    SetLanes(std::move(lanes), mapSize);
}

void RoadRoute::SetLanes(std::vector<LanePath> lanes, float mapSize) {
    lanes_ = std::move(lanes);
    // Must be set before the lengths are summed, as FlatDistance wraps by it.
    mapSize_ = mapSize;
    for (LanePath& lane : lanes_) {
        lane.length = 0.0f;
        for (std::size_t i = 1; i < lane.points.size(); ++i)
            lane.length += FlatDistance(lane.points[i - 1], lane.points[i]);
        // Links out of range go before the backward links are built, which use each one as an
        // index into `previous_`.
        std::erase_if(lane.next,
                      [this](int next) { return next < 0 || next >= static_cast<int>(lanes_.size()); });
    }
    previous_.assign(lanes_.size(), {});
    for (std::size_t l = 0; l < lanes_.size(); ++l)
        for (int next : lanes_[l].next)
            previous_[static_cast<std::size_t>(next)].push_back(static_cast<int>(l));
}

// Finds where to start so as to reach the target at speed along its lane, walking back sample by
// sample. The result is a sample point, so the run-up may exceed `length`: with samples 10 apart,
// 25 gives a point 30 back. It is shorter when no straight enough lane leads in, and the target
// itself comes back when no lane fits the heading.
Vector3 RoadRoute::RunUpStart(const Vector3& target, const Vector3& heading, float length) const {
    int point = 0;
    int lane = NearestLane(target, heading, point);
    if (lane < 0) return target;
    Vector3 at = lanes_[static_cast<std::size_t>(lane)].points[static_cast<std::size_t>(point)];
    float left = length;
    // note: a bounded walk; a ring of straight lanes would otherwise lead round for ever.
    for (int step = 0; step < 64 && left > 0.0f; ++step) {
        const std::vector<Vector3>& points = lanes_[static_cast<std::size_t>(lane)].points;
        for (; point > 0 && left > 0.0f; --point) {
            left -= FlatDistance(points[static_cast<std::size_t>(point) - 1],
                                 points[static_cast<std::size_t>(point)]);
            at = points[static_cast<std::size_t>(point) - 1];
        }
        if (left <= 0.0f || points.size() < 2) break;
        // The lane's opening direction, compared below with the closing direction of each lane
        // that leads into it.
        const Vector3 into = Flat(Delta(points[0], points[1])).Normalized();
        int before = -1;
        // Both the limit and the best so far: a lane must bend less than 25° to count, and the
        // straightest of those wins.
        float straightest = 0.906f;  // cos 25°
        for (int candidate : previous_[static_cast<std::size_t>(lane)]) {
            const std::vector<Vector3>& last = lanes_[static_cast<std::size_t>(candidate)].points;
            if (last.size() < 2) continue;
            const float along =
                Vector3::Dot(Flat(Delta(last[last.size() - 2], last.back())).Normalized(), into);
            if (along > straightest) {
                straightest = along;
                before = candidate;
            }
        }
        if (before < 0) break;
        lane = before;
        point = static_cast<int>(lanes_[static_cast<std::size_t>(lane)].points.size()) - 1;
    }
    return at;
}

// The shortest way between two points on a map that repeats every `mapSize_` in x and z. On a map
// of 1000, from x 950 to x 30 is -920; floor((-920 + 500) / 1000) is -1, which makes it +80.
// Height is not wrapped, and a size of 0 turns wrapping off.
Vector3 RoadRoute::Delta(const Vector3& from, const Vector3& to) const {
    Vector3 d = to - from;
    if (mapSize_ > 0.0f) {
        const float half = mapSize_ * 0.5f;
        d.x -= mapSize_ * std::floor((d.x + half) / mapSize_);
        d.z -= mapSize_ * std::floor((d.z + half) / mapSize_);
    }
    return d;
}

float RoadRoute::FlatDistance(const Vector3& a, const Vector3& b) const {
    return Flat(Delta(a, b)).Magnitude();
}

// Returns the lane with the sample closest to `position` among those running roughly along
// `heading`, or -1, in which case `outPoint` is left as it was. On equal distance the earlier lane
// stays.
int RoadRoute::NearestLane(const Vector3& position, const Vector3& heading, int& outPoint) const {
    const Vector3 want = Flat(heading).Normalized();
    // A zero heading, as Plan passes for its fallback, means any direction will do; 0.5 lies
    // between the squared lengths of a zero and a unit vector.
    const bool anyWay = want.SqrMagnitude() < 0.5f;
    float best = std::numeric_limits<float>::max();
    int bestLane = -1;
    for (std::size_t l = 0; l < lanes_.size(); ++l) {
        const std::vector<Vector3>& points = lanes_[l].points;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const float distance = FlatDistance(position, points[i]);
            if (distance >= best) continue;
            if (!anyWay && points.size() > 1) {
                // The last sample has no chord after it, so it borrows the one before: of 5
                // points, number 4 uses the chord from 3 to 4.
                const std::size_t a = i + 1 < points.size() ? i : i - 1;
                const Vector3 along = Flat(Delta(points[a], points[a + 1])).Normalized();
                // note: cos 70°; a lane running the other way, or across, is not this one.
                if (Vector3::Dot(along, want) < 0.34f) continue;
            }
            best = distance;
            bestLane = static_cast<int>(l);
            outPoint = static_cast<int>(i);
        }
    }
    return bestLane;
}

// Gives the waypoints from just after the start to `to` itself, or an empty list when either end
// finds no lane or no chain of links joins them.
std::vector<Vector3> RoadRoute::Plan(const Vector3& from, const Vector3& heading, const Vector3& to,
                                     const Vector3& toHeading) const {
    int startPoint = 0, goalPoint = 0;
    const int start = NearestLane(from, heading, startPoint);
    int goal = NearestLane(to, toHeading, goalPoint);
    // note: a goal far from any lane running its way (a gate across a junction) takes the closest.
    if (goal < 0 ||
        FlatDistance(to, lanes_[static_cast<std::size_t>(goal)].points[static_cast<std::size_t>(goalPoint)]) >
            25.0f)
        goal = NearestLane(to, Vector3::Zero(), goalPoint);
    if (start < 0 || goal < 0) return {};
    // Shortest lane chain by length (Dijkstra); the goal lane may be the start lane itself when
    // the goal lies ahead on it.
    const std::size_t n = lanes_.size();
    std::vector<float> cost(n, std::numeric_limits<float>::max());
    std::vector<int> previous(n, -1);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    // A goal behind the start on the same lane needs a way round. The search is therefore seeded
    // with the lanes after the start, not the start itself, so it can arrive at that lane again as
    // the goal.
    const bool aheadOnStart = start == goal && goalPoint >= startPoint;
    if (!aheadOnStart) {
        for (int next : lanes_[static_cast<std::size_t>(start)].next) {
            const float c = lanes_[static_cast<std::size_t>(next)].length;
            if (c < cost[static_cast<std::size_t>(next)]) {
                cost[static_cast<std::size_t>(next)] = c;
                previous[static_cast<std::size_t>(next)] = start;
                open.push({c, next});
            }
        }
        while (!open.empty()) {
            const auto [c, lane] = open.top();
            open.pop();
            // The queue cannot lower an entry's cost, so a cheaper way is pushed as a second entry
            // and the older, dearer one is skipped here. Nothing needs expanding beyond the goal.
            if (c > cost[static_cast<std::size_t>(lane)] || lane == goal) continue;
            for (int next : lanes_[static_cast<std::size_t>(lane)].next) {
                const float nc = c + lanes_[static_cast<std::size_t>(next)].length;
                if (nc < cost[static_cast<std::size_t>(next)]) {
                    cost[static_cast<std::size_t>(next)] = nc;
                    previous[static_cast<std::size_t>(next)] = lane;
                    open.push({nc, next});
                }
            }
        }
        if (previous[static_cast<std::size_t>(goal)] < 0) return {};
    }
    std::vector<int> chain{goal};
    if (!aheadOnStart) {
        // Follows the links back from the goal, putting each lane in front. On a way round, the
        // start lane ends up both first and last in the chain.
        for (int lane = previous[static_cast<std::size_t>(goal)]; lane >= 0 && lane != start;
             lane = previous[static_cast<std::size_t>(lane)])
            chain.insert(chain.begin(), lane);
        chain.insert(chain.begin(), start);
    }
    // The waypoints, unwrapped: each placed next to the one before.
    std::vector<Vector3> route;
    Vector3 last = from;
    auto add = [&](const Vector3& point) {
        // Each point is placed beside the one before, so a route may run past the map's edge: on a
        // map of 1000, x 30 after x 950 becomes 1030 and no leg jumps back across the map.
        last = last + Delta(last, point);
        route.push_back(last);
    };
    for (std::size_t c = 0; c < chain.size(); ++c) {
        const std::vector<Vector3>& points = lanes_[static_cast<std::size_t>(chain[c])].points;
        // The first lane begins after the snapped sample, so the route does not turn back to it;
        // later lanes leave out sample 0, where the lane before has just ended. On a single lane
        // from sample 2 to 5, the points added are 3, 4 and 5.
        const std::size_t begin = c == 0 ? static_cast<std::size_t>(startPoint) + 1 : 1;
        const std::size_t end =
            c + 1 == chain.size() ? static_cast<std::size_t>(goalPoint) + 1 : points.size();
        for (std::size_t i = begin; i < end && i < points.size(); ++i)
            add(points[i]);
    }
    // The goal sample is only the closest one to the target, so the exact place is added last.
    add(to);
    return route;
}

}  // namespace tr
