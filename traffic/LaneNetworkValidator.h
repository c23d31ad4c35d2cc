#pragma once

#include <string>

#include "traffic/MapTrafficData.h"

namespace tr {

/// Checks a lane network before the traffic uses it. The traffic indexes roads and lanes without
/// further checks, so a network is accepted only when every road and lane id names an existing
/// entry, every count equals its list, every lane sits in the road it names, the intersection flags
/// are consistent and every lane's stored points, length and directions are present and agree with
/// its curve. The first fault is reported by road and lane id; nothing is changed.
class LaneNetworkValidator {
public:
    /// Size limits for networks read from outside.
    struct Limits {
        int MaxRoads = 65536;
        int MaxLanesPerRoad = 64;
        int MaxJointLanes = 16;
        /// Largest coordinate of a lane point, metres (the maps are 4496 m across).
        float MaxCoordinate = 100000.0f;
        /// Largest gap between a stored length and the length measured from the stored points:
        /// this fraction of the length plus 1 cm.
        float LengthTolerance = 1e-3f;
        /// Largest angle between a stored direction and the curve's direction there, degrees.
        float DirectionToleranceDegrees = 2.0f;
        /// Largest gap between a stored point and its point object, metres.
        float PointTolerance = 0.01f;
    };

    /// Outcome of a check: `Valid`, or the first fault with the road and lane it was found on
    /// (-1 where the fault is not in a road or lane).
    struct Result {
        bool Valid = true;
        int RoadID = -1;
        int LaneID = -1;
        std::string Message;
    };

    static Result Validate(const MapTrafficData& network);
    static Result Validate(const MapTrafficData& network, const Limits& limits);

    /// Validates a network that is being loaded for map `mapIndex`; logs an error naming the first
    /// fault and returns false when the network must not be used (the caller keeps what it had).
    static bool ValidateOnLoad(const MapTrafficData& network, int mapIndex);
};

}  // namespace tr
