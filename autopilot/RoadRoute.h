#pragma once

#include <vector>

#include "platform/core/Vector3.h"

namespace tr {

struct MapTrafficData;

/// The road network as the autopilot reads it: every lane as a short polyline with the lanes that
/// continue it, and routes along them from one place to another on the wrapping map. Built once
/// from a map's lane network; positions are world metres.
class RoadRoute {
public:
    /// Points sampled along each lane (both ends included): at least this many, and no further
    /// apart than kSampleSpacing metres.
    static constexpr int kSamplesPerLane = 9;
    static constexpr float kSampleSpacing = 15.0f;

    struct LanePath {
        std::vector<Vector3> points;
        std::vector<int> next;  // indices into the lane list
        float length = 0.0f;
    };

    /// Reads the network; `mapSize` is the side of the wrapping square, metres (0: no wrap).
    void Build(const MapTrafficData& network, float mapSize);
    /// Takes lanes given directly (tests, tools).
    void SetLanes(std::vector<LanePath> lanes, float mapSize);
    bool Empty() const { return lanes_.empty(); }
    const std::vector<LanePath>& Lanes() const { return lanes_; }

    /// `to − from` across the wrap: each horizontal part brought into (−mapSize/2, mapSize/2].
    Vector3 Delta(const Vector3& from, const Vector3& to) const;
    /// Horizontal distance across the wrap, metres.
    float FlatDistance(const Vector3& a, const Vector3& b) const;

    /// The lane point closest to `position` whose lane runs within 70° of `heading` (a flat
    /// direction; zero accepts any), or -1 for no lane. `outPoint` is the index on that lane.
    int NearestLane(const Vector3& position, const Vector3& heading, int& outPoint) const;

    /// Waypoints from `from` (riding along `heading`) to `to` along the lanes, unwrapped so that
    /// each follows the one before without a jump; ends at `to` itself. Empty when no lane path
    /// joins them (then ride straight at it).
    /// `toHeading` is the way the goal's lane runs (zero: whichever lane is closest).
    std::vector<Vector3> Plan(const Vector3& from, const Vector3& heading, const Vector3& to,
                              const Vector3& toHeading = Vector3::Zero()) const;

    /// Where a run-up of `length` metres to `target` (on a lane running along `heading`) starts:
    /// back along that lane and, before it, each time along the lane that leads into it most
    /// nearly straight (turning less than 25°); sooner where no lane leads in straight. `target`
    /// itself when no lane runs its way there.
    Vector3 RunUpStart(const Vector3& target, const Vector3& heading, float length) const;

private:
    std::vector<LanePath> lanes_;
    /// For each lane, the lanes that lead into it.
    std::vector<std::vector<int>> previous_;
    float mapSize_ = 0.0f;
};

}  // namespace tr
