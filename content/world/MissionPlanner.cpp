#include "content/world/MissionPlanner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "traffic/Bezier.h"

namespace tr {

namespace {

Vector3 LanePoint(const LaneBlueprint& lane, float t) {
    if (lane.ControlCount >= 2)
        return Bezier::GetPoint(lane.Start, lane.Controls[0], lane.Controls[1], lane.End, t);
    if (lane.ControlCount == 1) return Bezier::GetPoint(lane.Start, lane.Controls[0], lane.End, t);
    return Vector3::Lerp(lane.Start, lane.End, t);
}

float HeadingOf(const Vector3& direction) { return std::atan2(direction.x, direction.z) * Mathf::kRad2Deg; }

/// A walk along the lanes from a starting lane and fraction, following joint lanes picked by the
/// seed, in steps of about a metre.
class LaneWalker {
public:
    LaneWalker(const MapBlueprint& map, RandomStream& random, int road, int lane, float t)
        : map_(map), random_(random), road_(road), lane_(lane), t_(t) {}

    /// Moves `metres` ahead; returns the position reached, its travel direction and the road.
    Vector3 Advance(float metres, Vector3& outDirection) {
        float left = metres;
        Vector3 at = LanePoint(Current(), t_);
        // note: whole-metre steps (a last step may overshoot a little); a fraction of a metre
        // on a long lane would not move t at float precision.
        for (int guard = 0; left > 0.0f && guard < 100000; ++guard) {
            const LaneBlueprint& lane = Current();
            const float length = std::max(1.0f, Vector3::Distance(lane.Start, lane.End));
            const float step = 1.0f;
            t_ += step / length;
            if (t_ >= 1.0f) {
                if (lane.JointLanes.empty()) break;
                const auto& joint = lane.JointLanes[static_cast<std::size_t>(
                    random_.Range(0, static_cast<int>(lane.JointLanes.size())))];
                road_ = joint.RoadID;
                lane_ = joint.LaneID;
                t_ = 0.0f;
            }
            const Vector3 next = LanePoint(Current(), t_);
            // note: a joint across a map edge jumps by a whole map; that is no distance driven.
            if (Vector3::Distance(next, at) < 50.0f)
                left -= Vector3::Distance(next, at);
            else
                left -= step;
            at = next;
        }
        const Vector3 ahead = LanePoint(Current(), std::min(1.0f, t_ + 0.02f)) -
                              LanePoint(Current(), std::max(0.0f, t_ - 0.02f));
        outDirection = Vector3{ahead.x, 0.0f, ahead.z}.Normalized();
        return at;
    }
    const RoadBlueprint& CurrentRoad() const { return map_.Roads[static_cast<std::size_t>(road_)]; }

private:
    const LaneBlueprint& Current() const {
        return map_.Roads[static_cast<std::size_t>(road_)].Lanes[static_cast<std::size_t>(lane_)];
    }

    const MapBlueprint& map_;
    RandomStream& random_;
    int road_;
    int lane_;
    float t_;
};

constexpr std::array<const char*, 4> kKindWords{"Time Trial", "Speed Trap", "Drift", "Parkour"};
constexpr std::array<const char*, 8> kMap0Places{"Downtown", "Ring Road", "Harbour", "Market",
                                                 "Old Town", "Avenue",    "Uptown",  "Station"};
constexpr std::array<const char*, 8> kMap1Places{"Mountain", "Valley", "Lakeside", "Pine",
                                                 "Canyon",   "Ridge",  "Meadow",   "Highway"};

/// A candidate spot for a mission point: the middle of a lane.
struct Spot {
    int road;
    int lane;
};

/// Places the points of each kind in turn and lays their courses. note: every step draws from the
/// one random stream, so the points, their values and their courses are made in a fixed order.
class MissionPlacer {
public:
    MissionPlacer(MapBlueprint& map, RandomStream& random)
        : map_(map), random_(random), places_(map.MapIndex == 0 ? kMap0Places : kMap1Places) {
        FindSpots();
    }

    /// Up to `count` points of `kind`, each far enough from the spawn point and the others.
    void PlaceKind(MissionKind kind, int count);

private:
    /// Candidate spots: the middle of the outer forward lane of ordinary roads long enough for one;
    /// speed checks prefer the long straight ones.
    void FindSpots();
    bool FarEnough(const Vector3& p) const;
    const LaneBlueprint& LaneAt(const Spot& spot) const {
        return map_.Roads[static_cast<std::size_t>(spot.road)].Lanes[static_cast<std::size_t>(spot.lane)];
    }
    /// The point's name, trigger and heading at the middle of `lane`, `number` of its kind.
    MissionPointBlueprint MakePoint(MissionKind kind, const LaneBlueprint& lane, const Vector3& at,
                                    int number);
    /// Required speed, checkpoints, score and reward by kind.
    void DrawValues(MissionPointBlueprint& point);
    /// The course ahead of the trigger: the start spot, then a gate every few hundred metres
    /// (parkour courses put a ramp half way to each).
    void LayCourse(MissionPointBlueprint& point, const Spot& spot);
    /// Cones mark the gate posts; drift gates get a slalom in front and every other parkour gate a
    /// barrel.
    void AddGateObstacles(CourseBlueprint& course, MissionKind kind, const CheckpointBlueprint& gate,
                          const Vector3& gateAt, const Vector3& direction, int index) const;
    /// `p` moved onto the road surface, `above` metres over it. A lane runs straight between its
    /// end points while the road it lies on follows the ground, so in a dip or over a crest the
    /// lane's own height is off by up to a metre: triggers and gates are set from the surface.
    Vector3 OnRoad(const Vector3& p, float above) const {
        const float surface =
            map_.Terrain ? static_cast<float>(map_.Terrain->RoadSurfaceHeight(p.x, p.z)) : p.y;
        return {p.x, surface + above, p.z};
    }

    MapBlueprint& map_;
    RandomStream& random_;
    const std::array<const char*, 8>& places_;
    std::vector<Spot> straights_;
    std::vector<Spot> any_;
    std::vector<Vector3> taken_;
    /// Points named so far, across the kinds.
    int named_ = 0;
};

void MissionPlacer::FindSpots() {
    for (std::size_t r = 0; r < map_.Roads.size(); ++r) {
        const RoadBlueprint& road = map_.Roads[r];
        if (road.IntersectionID >= 0 || road.Kind == RoadKind::Bend) continue;
        const LaneBlueprint& lane = road.Lanes[static_cast<std::size_t>(road.LanesPerDirection - 1)];
        const float length = Vector3::Distance(lane.Start, lane.End);
        if (length < 150.0f) continue;
        const Spot spot{static_cast<int>(r), road.LanesPerDirection - 1};
        any_.push_back(spot);
        if (lane.ControlCount == 0 && length >= 180.0f) straights_.push_back(spot);
    }
    taken_.push_back(map_.SpawnPosition);
}

bool MissionPlacer::FarEnough(const Vector3& p) const {
    for (const Vector3& other : taken_) {
        if (Vector3::Distance(Vector3{p.x, 0.0f, p.z}, Vector3{other.x, 0.0f, other.z}) <
            MissionPlanner::kSpacing)
            return false;
    }
    return true;
}

void MissionPlacer::PlaceKind(MissionKind kind, int count) {
    const std::vector<Spot>& pool =
        kind == MissionKind::SpeedCheck && !straights_.empty() ? straights_ : any_;
    int placed = 0;
    for (int attempt = 0; attempt < 500 && placed < count && !pool.empty(); ++attempt) {
        const Spot spot = pool[static_cast<std::size_t>(random_.Range(0, static_cast<int>(pool.size())))];
        const LaneBlueprint& lane = LaneAt(spot);
        const Vector3 at = LanePoint(lane, 0.5f);
        if (!FarEnough(at)) continue;
        taken_.push_back(at);
        ++placed;
        MissionPointBlueprint point = MakePoint(kind, lane, at, placed);
        DrawValues(point);
        if (kind != MissionKind::SpeedCheck) LayCourse(point, spot);
        map_.MissionPoints.push_back(point);
    }
}

MissionPointBlueprint MissionPlacer::MakePoint(MissionKind kind, const LaneBlueprint& lane, const Vector3& at,
                                               int number) {
    MissionPointBlueprint point;
    point.Kind = kind;
    point.Name = std::string(places_[static_cast<std::size_t>(named_++ % static_cast<int>(places_.size()))]) +
                 " " + kKindWords[static_cast<std::size_t>(kind)] + " " + std::to_string(number);
    const Vector3 ahead = LanePoint(lane, 0.52f) - LanePoint(lane, 0.48f);
    const Vector3 dir = Vector3{ahead.x, 0.0f, ahead.z}.Normalized();
    point.HeadingDegrees = HeadingOf(dir);
    point.Position = OnRoad(at, 2.0f);
    point.TriggerSize = {8.0f, 4.0f, 6.0f};
    point.HasRing = kind != MissionKind::SpeedCheck || number % 2 == 1;
    return point;
}

void MissionPlacer::DrawValues(MissionPointBlueprint& point) {
    switch (point.Kind) {
        case MissionKind::SpeedCheck:
            point.SpeedKph = 60 + 5 * random_.Range(0, 11);
            point.MoneyMission = 200 + 50 * random_.Range(0, 9);
            break;
        case MissionKind::TimeTrial:
            point.Checkpoints = random_.Range(5, 9);
            point.MoneyMission = 500 + 100 * random_.Range(0, 8);
            break;
        case MissionKind::Drift:
            point.Checkpoints = random_.Range(4, 7);
            point.DriftScore = static_cast<float>(300 + 50 * random_.Range(0, 11));
            point.MoneyMission = 600 + 100 * random_.Range(0, 8);
            break;
        case MissionKind::Parkour:
            point.Checkpoints = random_.Range(5, 8);
            point.MoneyMission = 700 + 100 * random_.Range(0, 8);
            break;
    }
}

void MissionPlacer::LayCourse(MissionPointBlueprint& point, const Spot& spot) {
    const MissionKind kind = point.Kind;
    CourseBlueprint& course = point.Course;
    LaneWalker walker(map_, random_, spot.road, spot.lane, 0.5f);
    Vector3 direction;
    course.SpawnPosition = OnRoad(walker.Advance(25.0f, direction), 0.3f);
    course.SpawnHeadingDegrees = HeadingOf(direction);
    const float spacing =
        kind == MissionKind::TimeTrial ? 220.0f : (kind == MissionKind::Drift ? 150.0f : 120.0f);
    float total = 25.0f;
    for (int c = 0; c < point.Checkpoints; ++c) {
        if (kind == MissionKind::Parkour) {
            // A ramp half way to the gate, square on the lane.
            const Vector3 rampAt = OnRoad(walker.Advance(spacing * 0.5f, direction), 0.0f);
            RampBlueprint ramp;
            ramp.Base = rampAt;
            ramp.HeadingDegrees = HeadingOf(direction);
            ramp.Length = 8.0f;
            ramp.Width = 4.0f;
            ramp.Height = 1.2f + 0.2f * static_cast<float>(c % 3);
            ramp.IsJump = c % 2 == 1;
            course.Ramps.push_back(ramp);
        }
        const Vector3 gateAt =
            OnRoad(walker.Advance(kind == MissionKind::Parkour ? spacing * 0.5f : spacing, direction), 0.0f);
        total += spacing;
        CheckpointBlueprint gate;
        gate.Position = gateAt + Vector3{0.0f, 2.5f, 0.0f};
        gate.HeadingDegrees = HeadingOf(direction);
        gate.Size = {2.0f * walker.CurrentRoad().HalfWidth + 6.0f, 5.0f, 3.0f};
        course.Checkpoints.push_back(gate);
        AddGateObstacles(course, kind, gate, gateAt, direction, c);
    }
    if (kind == MissionKind::TimeTrial) {
        // About 20 m/s over the course, with a little room, in whole 5 s steps.
        point.Seconds = 5.0f * std::ceil((total / 20.0f + 10.0f) / 5.0f);
    }
}

void MissionPlacer::AddGateObstacles(CourseBlueprint& course, MissionKind kind,
                                     const CheckpointBlueprint& gate, const Vector3& gateAt,
                                     const Vector3& direction, int index) const {
    const Vector3 right{direction.z, 0.0f, -direction.x};
    for (float side : {-1.0f, 1.0f}) {
        PropBlueprint cone;
        cone.Kind = PropKind::Cone;
        cone.Mass = 4.0f;
        cone.Position = OnRoad(gateAt + right * (side * (gate.Size.x * 0.5f)), 0.0f);
        course.Obstacles.push_back(cone);
    }
    if (kind == MissionKind::Drift) {
        for (int s = 1; s <= 3; ++s) {
            PropBlueprint cone;
            cone.Kind = PropKind::Cone;
            cone.Mass = 4.0f;
            cone.Position =
                OnRoad(gateAt - direction * (12.0f * s) + right * (s % 2 == 0 ? 2.0f : -2.0f), 0.0f);
            course.Obstacles.push_back(cone);
        }
    }
    if (kind == MissionKind::Parkour && index % 2 == 0) {
        PropBlueprint barrel;
        barrel.Kind = PropKind::Barrel;
        barrel.Mass = 30.0f;
        barrel.Position = OnRoad(gateAt - direction * 20.0f + right * 3.0f, 0.0f);
        course.Obstacles.push_back(barrel);
    }
}

}  // namespace

void MissionPlanner::Plan(MapBlueprint& map, RandomStream& random) {
    const int perKind = kPointsPerKindMap0 + (map.MapIndex == 0 ? 0 : 1);
    MissionPlacer placer(map, random);
    for (int kindIndex = 0; kindIndex < 4; ++kindIndex)
        placer.PlaceKind(static_cast<MissionKind>(kindIndex), perKind);
}

}  // namespace tr
