// The per-vehicle driving step of the traffic manager: speed from the occupancy ahead, the horn,
// progress along the lane, the next lane at the lane's end with the intersection rules, and the
// alignment of a vehicle to the road surface with ground rays under the per-frame budget.
#include <algorithm>
#include <cstddef>

#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "traffic/AICarHandler.h"
#include "traffic/LaneBezierHandler.h"
#include "traffic/TrafficLaneManager.h"

namespace tr {
namespace {

/// Height above the wanted position a ground ray starts at, and its length, metres.
constexpr float kGroundRayHeight = 10.0f;
constexpr float kGroundRayLength = 30.0f;
/// A vehicle over the ray budget keeps its last ground for at most this many frames' time.
constexpr float kGroundHoldFrames = 6.0f;

/// The wait before the next occupancy check of a vehicle stopped at its lane's end.
void WaitAtLaneEnd(AIVehicleLaneData& record) {
    if (record.CalculationMode == 3)
        record.TimeUntilNextProgressCheck = 1.0f;
    else if (record.CalculationMode == 2)
        record.TimeUntilNextProgressCheck = 0.5f;
}

/// The lane's flat travel direction at t (unit; zero without a curve).
Vector3 LaneForward(const Lane& lane, float t) {
    const LaneBezierHandler* curve = lane.Bezier.Get();
    if (!curve) return Vector3::Zero();
    const Vector3 forward = curve->GetDirection(t) * Vector3::Forward();
    return Vector3{forward.x, 0.0f, forward.z}.Normalized();
}

void SetUp(Transform& transform, const Vector3& up) {
    transform.SetRotation(Quaternion::FromToRotation(transform.Up(), up) * transform.Rotation());
}

}  // namespace

void TrafficLaneManager::UpdateAIMovement(Road& CurRoad, float DeltaTime) {
    const bool junction = CurRoad.IntersectionID >= 0;
    for (Lane& lane : CurRoad.Lanes) {
        const float length = LaneLength(lane);
        // Last to first, so that a record that moves on to another lane can be removed here.
        for (std::size_t i = lane.ActiveAIVehicles.size(); i-- > 0;) {
            AIVehicleLaneData& record = lane.ActiveAIVehicles[i];
            if (!CarObjects[static_cast<std::size_t>(record.VehicleID)].IsOnRoad) {
                StepOffRoad(lane, record, DeltaTime);
            } else {
                StepOnRoad(lane, i, length, junction, DeltaTime);
            }
        }
    }
}

void TrafficLaneManager::StepOffRoad(Lane& lane, AIVehicleLaneData& record, float dt) {
    if (record.TimeUntilNextDistanceCheck > 0.0f) {
        record.TimeUntilNextDistanceCheck -= dt;
        return;
    }
    const Vector3 pos = LanePosition(lane, record.VehicleProgress, record.CalculationMode < 3);
    const float wait = UpdateAICalculationMode(record, lane, pos);
    if (record.CalculationMode < 3) {
        record.TimeUntilNextDistanceCheck = wait;
        return;
    }
    // The player is far away: the vehicle is parked and goes back onto its lane.
    CarData& car = CarObjects[static_cast<std::size_t>(record.VehicleID)];
    car.IsOnRoad = true;
    if (AICarHandler* handler = car.CarHandler.Get()) handler->SetHazardLights(false);
    if (Rigidbody* body = car.VehicleRigidbody.Get()) {
        body->SetKinematic(true);
        body->SetUseGravity(false);
    }
}

void TrafficLaneManager::StepOnRoad(Lane& lane, std::size_t index, float length, bool junction, float dt) {
    AIVehicleLaneData& record = lane.ActiveAIVehicles[index];
    CarData& car = CarObjects[static_cast<std::size_t>(record.VehicleID)];
    car.Speed = record.VehicleSpeed;
    const bool curve = record.CalculationMode < 3;
    Vector3 lanePos;
    if (curve || record.TimeUntilNextDistanceCheck <= 0.0f)
        lanePos = LanePosition(lane, record.VehicleProgress, curve);
    Vector3 pos =
        curve && car.SirenShift != 0.0f ? Shifted(lane, record.VehicleProgress, lanePos, car) : lanePos;
    if (record.TimeUntilNextDistanceCheck <= 0.0f)
        record.TimeUntilNextDistanceCheck = UpdateAICalculationMode(record, lane, pos);

    // The siren corridor: near vehicles off the junctions make way (vehicles on a junction clear it).
    float side = 0.0f;
    const bool yields = !junction && record.CalculationMode <= 1 && Corridor.Active() &&
                        Corridor.Yields(lanePos, LaneForward(lane, record.VehicleProgress), &side);

    if (record.TimeUntilNextProgressCheck <= 0.0f) {
        BlockageType ahead = IsVehicleInProgress(lane, record.VehicleProgress, record.CalculationMode, 1.0f);
        if (ahead == BlockageType::None && yields) ahead = BlockageType::PlayerSiren;
        if (ahead == BlockageType::None && record.VehicleProgress < 1.0f) {
            // why: capped at full speed; a step past 1 would let the vehicle run faster than 15 m/s.
            if (record.VehicleSpeed < 1.0f) record.VehicleSpeed = std::min(1.0f, record.VehicleSpeed + dt);
        } else if (ahead == BlockageType::PlayerSiren && record.VehicleProgress < 1.0f) {
            // Making way: down to the yield speed (or up to it from a stop), at the usual 1/s.
            record.VehicleSpeed = Mathf::MoveTowards(record.VehicleSpeed, Corridor.Setting.YieldSpeed, dt);
        } else {
            if (record.CalculationMode <= 1 && ahead == BlockageType::Player &&
                record.TimeUntilHornCanBeUsedAgain <= 0.0f)
                Honk(car, record);
            if (record.VehicleProgress < 1.0f) {
                if (record.VehicleSpeed > 0.0f) record.VehicleSpeed -= dt;
                if (record.VehicleSpeed < 0.0f) record.VehicleSpeed = 0.0f;
            } else if (record.VehicleSpeed <= 0.0f) {
                WaitAtLaneEnd(record);
            }
        }
        record.LastBlockageReason = ahead;
    }

    // note: a vehicle standing still is aligned only while it moves over or back.
    const bool moved = curve && StepSirenShift(car, yields, side, dt);
    if (moved) pos = Shifted(lane, record.VehicleProgress, lanePos, car);
    if (record.CalculationMode <= 2 && (record.VehicleSpeed > 0.0f || moved))
        AlignToRoad(car, lane, record, pos, dt, false);
    if (length > 0.0f) record.VehicleProgress += record.VehicleSpeed / length * dt * kFullSpeed;
    if (record.VehicleProgress >= 1.0f) {
        record.VehicleProgress = 1.0f;
        if (HandleLaneEnd(lane, index)) return;
    }
    AIVehicleLaneData& still = lane.ActiveAIVehicles[index];
    still.TimeUntilNextProgressCheck -= dt;
    still.TimeUntilNextDistanceCheck -= dt;
    still.TimeUntilHornCanBeUsedAgain -= dt;
}

bool TrafficLaneManager::StepSirenShift(CarData& car, bool yields, float side, float dt) const {
    if (!yields && car.SirenShift == 0.0f) return false;
    if (yields && car.SirenSide == 0.0f) car.SirenSide = side;
    const float target = yields ? car.SirenSide * Corridor.EdgeShift(car.HalfWidth) : 0.0f;
    const float before = car.SirenShift;
    car.SirenShift = Mathf::MoveTowards(car.SirenShift, target, Corridor.Setting.ShiftSpeed * dt);
    if (car.SirenShift == 0.0f) car.SirenSide = 0.0f;
    return car.SirenShift != before;
}

Vector3 TrafficLaneManager::Shifted(const Lane& lane, float t, const Vector3& lanePosition,
                                    const CarData& car) {
    return lanePosition + SirenCorridor::RightOf(LaneForward(lane, t)) * car.SirenShift;
}

void TrafficLaneManager::Honk(CarData& car, AIVehicleLaneData& record) {
    record.TimeUntilHornCanBeUsedAgain = Random::Range(1.0f, 5.0f);
    if (AudioSource* horn = car.HornAudio.Get()) {
        horn->SetPitch(Random::Range(0.9f, 1.1f));
        horn->Play();
    }
}

bool TrafficLaneManager::HandleLaneEnd(Lane& lane, std::size_t index) {
    AIVehicleLaneData& record = lane.ActiveAIVehicles[index];
    if (lane.JointLaneCount <= 0) {
        // A dead end: the vehicle stays at the end of its lane.
        record.VehicleSpeed = 0.0f;
        record.TimeUntilNextProgressCheck = 10.0f;
        return false;
    }
    // A vehicle moves on only when every continuing lane could take it.
    for (const JointLaneData& joint : lane.JointLanes) {
        Lane& next = GetLane(joint);
        const float nextLength = LaneLength(next);
        const float distance = nextLength > 0.0f ? DistanceBetweenVehicles / nextLength : 1.0f;
        if (!CanJoinLane(next, record, distance, true)) {
            record.VehicleSpeed = 0.0f;
            WaitAtLaneEnd(record);
            return false;
        }
    }
    const int choice = Random::Range(0, lane.JointLaneCount);
    const JointLaneData target = lane.JointLanes[static_cast<std::size_t>(choice)];
    const int vehicleId = record.VehicleID;
    const float speed = record.VehicleSpeed;
    Lane& next = GetLane(target);
    // note: `next` may be this very lane (a loop), so the record is copied out before the append.
    next.ActiveAIVehicles.emplace_back(vehicleId, 0.0f, speed);
    ++next.TotalActiveAIVehicles;
    lane.ActiveAIVehicles.erase(lane.ActiveAIVehicles.begin() + static_cast<std::ptrdiff_t>(index));
    --lane.TotalActiveAIVehicles;
    return true;
}

bool TrafficLaneManager::CanJoinLane(Lane& NewLane, const AIVehicleLaneData& record, float CarDistance,
                                     bool IsRoadChange) {
    if (!IsRoadChange) {
        return IsVehicleInProgress(NewLane, record.VehicleProgress - 2.0f * CarDistance,
                                   record.CalculationMode, 1.0f) == BlockageType::None;
    }
    Road& road = ActiveMapTrafficData()->RoadData[static_cast<std::size_t>(NewLane.RoadID)];
    if (road.RoadClosed) return false;
    // why: the stretch starts at the very start of the lane (the query adds 0.001 to its start), so
    // that a vehicle that entered the lane this frame, at progress 0, is seen; two junction paths
    // that end on one lane would otherwise let two vehicles in on top of each other.
    const bool gapFree = IsVehicleInProgress(NewLane, -0.001f, 0, 1.0f) == BlockageType::None;
    if (road.IntersectionID < 0) return gapFree;
    // A junction on the player's path holds its entries while the siren comes through.
    if (Corridor.Active() &&
        Corridor.HoldsJunctionEntry(LanePosition(NewLane, 0.0f, true), LaneForward(NewLane, 0.0f)))
        return false;
    // why: a junction path keeps the same gap as a road; without it a vehicle could turn in right
    // behind one that had just entered, and the two would cross the junction nose to tail.
    return gapFree && IntersectionAllows(road, NewLane);
}

bool TrafficLaneManager::IntersectionAllows(const Road& junction, const Lane& path) {
    if (path.WaitForClearIntersection) {
        for (const Lane& other : junction.Lanes) {
            if (&other != &path && !other.DontWaitForThisLane && !other.ActiveAIVehicles.empty())
                return false;
        }
        return true;
    }
    if (path.DontWaitForThisLane) return true;
    for (const Lane& other : junction.Lanes) {
        if (other.WaitForClearIntersection && !other.ActiveAIVehicles.empty()) return false;
    }
    return true;
}

void TrafficLaneManager::AlignToRoad(CarData& car, Lane& lane, AIVehicleLaneData& record,
                                     const Vector3& WantedVehiclePosition, float DeltaTime,
                                     bool ForceRaycast) {
    if (record.CalculationMode > 2) {
        car.LastTargetPosition = WantedVehiclePosition;
        return;
    }
    SceneObject* object = car.VehicleObj.Get();
    const LaneBezierHandler* curve = lane.Bezier.Get();
    if (!object || !curve) return;
    Transform& transform = object->GetTransform();
    const float dt = DeltaTime;
    const int mode = record.CalculationMode;
    car.LastYBezierPos = WantedVehiclePosition.y;
    const float laneYaw = curve->GetDirection(record.VehicleProgress).EulerAngles().y;
    const float yaw = Mathf::LerpAngle(transform.EulerAngles().y, laneYaw, dt * 10.0f);

    // Mode 0 casts every frame, mode 1 every second, mode 2 every third; over the budget a vehicle
    // in mode 1 or 2 waits, unless it has gone more than six frames' time without a hit.
    const bool tooSoon = car.TimeSinceLastValidRaycast < static_cast<float>(mode + 1) * dt;
    const bool overBudget = mode != 0 && RaycastsThisFrame >= MaxRaycastsPerFrame &&
                            car.TimeSinceLastValidRaycast <= kGroundHoldFrames * dt;
    const bool cast = ForceRaycast || !(tooSoon || overBudget);
    std::optional<RaycastHit> hit;
    if (cast) {
        ++RaycastsThisFrame;
        hit = Physics::Raycast(WantedVehiclePosition + Vector3{0.0f, kGroundRayHeight, 0.0f}, Vector3::Down(),
                               kGroundRayLength, RoadLayer);
    }
    float y = 0.0f;
    if (hit) {
        SetUp(transform, hit->normal);
        y = ForceRaycast ? hit->point.y : Mathf::Lerp(car.LastYPoint, hit->point.y, dt * 30.0f);
        car.TimeSinceLastValidRaycast = 0.0f;
        car.RaycastUpVector = hit->normal;
        car.LastYPoint = y;
        car.RaycastYPoint = hit->point.y;
    } else {
        car.TimeSinceLastValidRaycast += dt;
        SetUp(transform, car.RaycastUpVector);
        car.LastYPoint = Mathf::Lerp(car.LastYPoint, car.RaycastYPoint, dt * 30.0f);
        y = car.LastYPoint;
    }
    transform.Rotate(Vector3::Up(), Mathf::DeltaAngle(transform.EulerAngles().y, yaw), Space::Self);
    if (mode == 0) {
        for (const Handle<SceneObject>& wheel : car.Wheels) {
            if (SceneObject* live = wheel.Get())
                live->GetTransform().Rotate(Vector3::Right(), dt * 360.0f * record.VehicleSpeed, Space::Self);
        }
    }
    car.LastTargetPosition = {WantedVehiclePosition.x, y, WantedVehiclePosition.z};
}

}  // namespace tr
