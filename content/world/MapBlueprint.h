#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/world/TerrainField.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "traffic/JointLaneData.h"

namespace tr {

/// What a road of the generated network is, for its looks and its colliders.
enum class RoadKind : std::uint8_t {
    Street = 0,
    Avenue = 1,
    RingRoad = 2,
    Highway = 3,
    MountainRoad = 4,
    /// The short road through a bend between two roads (an ordinary road).
    Bend = 5,
    /// The paths through a crossing (a road with an intersection id).
    Intersection = 6,
};

/// One one-way lane as generated: world points in metres (y on the road surface), the curve kind
/// by the number of control points, flags, the lanes it continues into, and what is stored with the
/// network (length at the traffic's accuracy and the six directions at t = 0, 0.2 ... 1).
struct LaneBlueprint {
    Vector3 Start;
    Vector3 End;
    /// 0 (straight), 1 (quadratic) or 2 (cubic).
    int ControlCount = 0;
    std::array<Vector3, 2> Controls{};
    bool WaitForClearIntersection = false;
    bool DontWaitForThisLane = false;
    std::vector<JointLaneData> JointLanes;
    /// Sampled length at accuracy 10, metres (the first nine tenths of a curve).
    float StoredLength = 0.0f;
    std::array<Quaternion, 6> StoredDirections{};
};

/// One road or intersection: its lanes and the strip of road surface they run on.
struct RoadBlueprint {
    std::string Name;
    RoadKind Kind = RoadKind::Street;
    /// -1 for an ordinary road, else the intersection number.
    int IntersectionID = -1;
    /// The centre line, world metres: start, end and 0..2 control points (ordinary roads), or the
    /// crossing's centre in `CentreStart` (intersections).
    Vector3 CentreStart;
    Vector3 CentreEnd;
    int CentreControlCount = 0;
    std::array<Vector3, 2> CentreControls{};
    /// Half the paved width, metres (the lanes plus a shoulder); for intersections the radius.
    float HalfWidth = 0.0f;
    int LanesPerDirection = 1;
    std::vector<LaneBlueprint> Lanes;
};

/// An axis-aligned box volume: centre and full size, metres, turned by `HeadingDegrees` about up.
struct AreaBlueprint {
    Vector3 Centre;
    Vector3 Size;
    float HeadingDegrees = 0.0f;
};

/// A ramp or jump: a wedge `Length` long rising to `Height`, `Width` wide, its low end at `Base`
/// and facing along `HeadingDegrees`.
struct RampBlueprint {
    Vector3 Base;
    float HeadingDegrees = 0.0f;
    float Length = 10.0f;
    float Width = 5.0f;
    float Height = 2.0f;
    /// A jump has a gap after it; a plain ramp is a climb onto a raised shape.
    bool IsJump = false;
};

enum class PropKind : std::uint8_t { Cone = 0, Barrel = 1, Crate = 2, Bench = 3, Bin = 4, Barrier = 5 };

/// A loose object that stays frozen until something hits it.
struct PropBlueprint {
    PropKind Kind = PropKind::Cone;
    Vector3 Position;
    float HeadingDegrees = 0.0f;
    /// kg once it moves.
    float Mass = 5.0f;
};

/// A building: a box `Size` (width across, height, depth) standing on `Base`, turned by
/// `HeadingDegrees`.
struct BuildingBlueprint {
    Vector3 Base;
    float HeadingDegrees = 0.0f;
    Vector3 Size{10.0f, 10.0f, 10.0f};
};

/// A tree standing at `Base`, `Scale` times the standard tree.
struct TreeBlueprint {
    Vector3 Base;
    float Scale = 1.0f;
};

/// A checkpoint gate of a course: only the first one of a chain starts active.
struct CheckpointBlueprint {
    Vector3 Position;
    float HeadingDegrees = 0.0f;
    /// Full size of the trigger volume, metres.
    Vector3 Size{12.0f, 5.0f, 3.0f};
};

/// A course: where the player starts, the chain of checkpoints, obstacles (props and ramps).
struct CourseBlueprint {
    Vector3 SpawnPosition;
    float SpawnHeadingDegrees = 0.0f;
    std::vector<CheckpointBlueprint> Checkpoints;
    std::vector<PropBlueprint> Obstacles;
    std::vector<RampBlueprint> Ramps;
};

/// Mission kinds as the trigger numbers them.
enum class MissionKind : std::uint8_t { TimeTrial = 0, SpeedCheck = 1, Drift = 2, Parkour = 3 };

/// A mission point: its trigger volume, values and (for kinds 0, 2, 3) its course.
struct MissionPointBlueprint {
    MissionKind Kind = MissionKind::TimeTrial;
    std::string Name;
    Vector3 Position;
    float HeadingDegrees = 0.0f;
    Vector3 TriggerSize{10.0f, 4.0f, 6.0f};
    /// Speed checks: required speed, as the vehicle manager reports it (miles per hour).
    int SpeedKph = 0;
    /// Time trials: seconds.
    float Seconds = 0.0f;
    /// Course missions: checkpoints in the course.
    int Checkpoints = 0;
    /// Drift missions: required score.
    float DriftScore = 0.0f;
    int MoneyMission = 0;
    /// Whether the trigger carries the optional "checkPoint" ring.
    bool HasRing = false;
    CourseBlueprint Course;
};

/// Everything the generator makes for one map, as plain data.
struct MapBlueprint {
    int MapIndex = 0;
    std::uint64_t Seed = 0;
    std::shared_ptr<const TerrainField> Terrain;
    std::vector<RoadBlueprint> Roads;
    int IntersectionCount = 0;
    std::vector<AreaBlueprint> WaterAreas;
    std::vector<AreaBlueprint> SandAreas;
    std::vector<RampBlueprint> Ramps;
    std::vector<PropBlueprint> Props;
    std::vector<BuildingBlueprint> Buildings;
    std::vector<TreeBlueprint> Trees;
    std::vector<MissionPointBlueprint> MissionPoints;
    Vector3 SpawnPosition;
    float SpawnHeadingDegrees = 0.0f;
};

}  // namespace tr
