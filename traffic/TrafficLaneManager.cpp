/*
 * Keeps traffic as progress records on lanes, each pointing by id into the shared CarObjects list,
 * and picks a calculation mode per vehicle from its distance to the player. Update refreshes the
 * player and the siren corridor, then steps the roads, which sets target positions; FixedUpdate
 * pulls the rigid bodies towards them. Networks must pass validation in SetTrafficData and be
 * chosen with SetActiveMap before anything runs, since lanes are then indexed unchecked.
 * DespawnAllTraffic clears only the active map's records, so it has to come before a switch to
 * another map.
 */
#include "traffic/TrafficLaneManager.h"

#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "core/ScreenManager.h"
#include "platform/core/Log.h"
#include "platform/core/Profile.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Singleton.h"
#include "traffic/AICarHandler.h"
#include "traffic/LaneBezierHandler.h"
#include "traffic/LaneNetworkValidator.h"
#include "traffic/VehicleRefData.h"

namespace tr {
namespace {

Vector3 Flat(const Vector3& v) { return {v.x, 0.0f, v.z}; }

/// Half the width of a traffic vehicle from its collider box, metres; 1 m without one.
float HalfWidthOf(const VehicleRefData* refs) {
    const SceneObject* collider = refs ? refs->ColliderObj.Get() : nullptr;
    const BoxCollider* box = collider ? collider->GetComponent<BoxCollider>() : nullptr;
    if (!box) return 1.0f;
    // The world scale counts too: a box 2 m wide at scale 0.9 gives 2 × 0.9 × 0.5 = 0.9 m.
    // SirenCorridor::EdgeShift turns this into the room left for moving over.
    return box->Size().x * collider->GetTransform().LossyScale().x * 0.5f;
}

}  // namespace

// --- life ----------------------------------------------------------------------------------------

void TrafficLaneManager::Awake() {
    registered_ = RegisterFirstInstance(Instance, this);
    // Only the instance that won the registration offers itself to TrafficPopulation, and
    // registered_ lets OnDestroy undo just that; a duplicate must not withdraw the first one.
    if (registered_) TrafficPopulation::Register(*this, *this);
    CachedGraphicsTier = ReadGraphicsTier();
    // Has to run before BuildSparkPool, which copies the fixed step set here into every spark.
    ApplyEngineTiming(CachedGraphicsTier);
    if (CachedGraphicsTier == GraphicsTier::Low) {
        // The limits are compared with squared distances, so the factor 0.333 shortens the
        // distances by its square root, about 0.577: 200 m (40000) becomes about 115 m.
        limits_ = {40000.0f * 0.333f, 22500.0f * 0.333f, 2500.0f * 0.333f};
    }
    BuildSparkPool();
}

void TrafficLaneManager::OnDestroy() {
    if (registered_) TrafficPopulation::Unregister(*this);
}

void TrafficLaneManager::ApplyEngineTiming(GraphicsTier tier) {
    const bool lowest = tier == GraphicsTier::Low;
    const float step = lowest ? 0.0175f : 0.01f;
    Time::SetFixedDeltaTime(step);
    // The cap follows the step: 3 × 0.0175 = 0.0525 s on the lowest tier, 4 × 0.01 = 0.04 s
    // otherwise, so a slow frame is worth three or four physics steps at most.
    Time::SetMaximumDeltaTime(step * (lowest ? 3.0f : 4.0f));
}

void TrafficLaneManager::BuildSparkPool() {
    SparkPool.clear();
    // Without an effect the pool stays empty, and ActivateSparkAt then does nothing.
    if (!HitParticle) return;
    for (int i = 0; i < kSparkCount; ++i) {
        SceneObject& copy = Instantiate(HitParticle, Vector3::Zero(), Quaternion::Identity());
        SparkData& spark = SparkPool.emplace_back(copy);
        spark.SetMaxSimulationStep(Time::FixedDeltaTime());
    }
}

void TrafficLaneManager::SetTrafficData(std::vector<MapTrafficData> networks) {
    TrafficData = std::move(networks);
    MapCount = static_cast<int>(TrafficData.size());
    for (int m = 0; m < MapCount; ++m) {
        MapTrafficData& network = TrafficData[static_cast<std::size_t>(m)];
        if (LaneNetworkValidator::ValidateOnLoad(network, m)) continue;
        Log::Errorf("Traffic: map {} has no traffic, its lane network was refused", m);
        // The refused network is emptied, not erased, so later maps keep their index. Its
        // RoadCount of 0 makes the road loops and spawning do nothing.
        network = MapTrafficData{};
    }
    if (CachedActiveMap >= MapCount) CachedActiveMap = -1;
}

// Gate for Update and FixedUpdate. A true result also means that ActiveMapTrafficData is not null,
// which both rely on when they dereference it.
bool TrafficLaneManager::MayRun() const {
    if (CachedActiveMap < 0 || !CachedActiveVehicle) return false;
    // note: a scene without the game shell (tests, benchmarks) has neither manager; its traffic runs.
    if (const GameManager* game = GameManager::Instance.Get(); game && game->IsPaused) return false;
    if (const ScreenManager* screens = ScreenManager::Instance.Get(); screens && !screens->IsIngame())
        return false;
    return CachedActiveMap < static_cast<int>(TrafficData.size());
}

Vector3 TrafficLaneManager::PlayerPosition() const {
    const SceneObject* vehicle = CachedActiveVehicle.Get();
    return vehicle ? vehicle->GetTransform().Position() : CachedPlayerPosition;
}

// Without a vehicle the zero vector has no length, so Corridor.Begin leaves the corridor inactive.
Vector3 TrafficLaneManager::PlayerForward() const {
    const SceneObject* vehicle = CachedActiveVehicle.Get();
    return vehicle ? Flat(vehicle->GetTransform().Forward()) : Vector3::Zero();
}

void TrafficLaneManager::Update() {
    TR_PROFILE_SCOPE("TrafficLaneManager.Update");
    if (!MayRun()) return;
    RaycastsThisFrame = 0;
    CachedPlayerPosition = PlayerPosition();
    // Must come after the position is refreshed and before the roads are stepped, because every
    // corridor query of this frame uses the axes stored here.
    Corridor.Begin(CachedPlayerPosition, PlayerForward());
    MapTrafficData& network = *ActiveMapTrafficData();
    const float dt = Time::DeltaTime();
    for (int r = 0; r < network.RoadCount; ++r)
        UpdateAIMovement(network.RoadData[static_cast<std::size_t>(r)], dt);
    RaycastsLastFrame = RaycastsThisFrame;
}

void TrafficLaneManager::FixedUpdate() {
    TR_PROFILE_SCOPE("TrafficLaneManager.FixedUpdate");
    if (!MayRun()) return;
    // Share of the remaining gap closed per physics step: 0.01 × 15 = 0.15, or 0.0175 × 15 =
    // 0.2625 on the lowest tier. Bodies therefore trail their targets smoothly instead of jumping
    // to them.
    const float t = Time::FixedDeltaTime() * 15.0f;
    for (Road& road : ActiveMapTrafficData()->RoadData) {
        for (Lane& lane : road.Lanes) {
            for (const AIVehicleLaneData& record : lane.ActiveAIVehicles) {
                // Mode 3 vehicles sit on the parking grid and would be dragged off it towards
                // their old target; those off the road, skipped below, are left to the physics.
                if (record.CalculationMode > 2) continue;
                CarData& car = CarObjects[static_cast<std::size_t>(record.VehicleID)];
                if (!car.IsOnRoad) continue;
                if (Rigidbody* body = car.VehicleRigidbody.Get())
                    body->MovePosition(Vector3::Lerp(body->Position(), car.LastTargetPosition, t));
            }
        }
    }
}

// --- map and player ------------------------------------------------------------------------------

MapTrafficData* TrafficLaneManager::ActiveMapTrafficData() {
    if (CachedActiveMap < 0 || CachedActiveMap >= static_cast<int>(TrafficData.size())) return nullptr;
    return &TrafficData[static_cast<std::size_t>(CachedActiveMap)];
}

void TrafficLaneManager::SetActiveMap(int MapID) {
    if (MapID < 0 || MapID >= static_cast<int>(TrafficData.size())) {
        // why: the network is indexed without checks from here on; a map without one has no traffic.
        Log::Errorf("Traffic: map {} has no lane network ({} maps); traffic is off", MapID,
                    TrafficData.size());
        CachedActiveMap = -1;
        return;
    }
    CachedActiveMap = MapID;
    // The closed flags live in the network itself, so closures left from an earlier use of this
    // map would otherwise still apply.
    ResetAllClosedRoads();
}

void TrafficLaneManager::SetActiveVehicle(Transform* vehicle) {
    CachedActiveVehicle = vehicle ? &vehicle->GetObject() : nullptr;
}

// A closure is tested only when a vehicle wants to join a lane, so those already on the road drive
// on. As a vehicle leaves its lane only when all continuing lanes can take it, closing one of them
// also holds traffic that could have gone another way.
void TrafficLaneManager::CloseRoad(int RoadID) {
    MapTrafficData* network = ActiveMapTrafficData();
    if (!network || RoadID < 0 || RoadID >= network->RoadCount) return;
    network->RoadData[static_cast<std::size_t>(RoadID)].RoadClosed = true;
}

void TrafficLaneManager::CloseIntersection(int IntersectionID) {
    MapTrafficData* network = ActiveMapTrafficData();
    if (!network) return;
    for (Road& road : network->RoadData) {
        // Several roads can share one intersection id, so the loop doesn't stop at the first
        // match. The id must be 0 or more: -1 marks ordinary roads and would match them all.
        if (road.IntersectionID == IntersectionID) road.RoadClosed = true;
    }
}

void TrafficLaneManager::ResetAllClosedRoads() {
    MapTrafficData* network = ActiveMapTrafficData();
    if (!network) return;
    for (Road& road : network->RoadData)
        road.RoadClosed = false;
}

// Nothing is checked here: a map must be active and the ids must come from its validated network.
// The reference points into TrafficData and is void once SetTrafficData replaces it.
Lane& TrafficLaneManager::GetLane(const JointLaneData& joint) {
    return ActiveMapTrafficData()
        ->RoadData[static_cast<std::size_t>(joint.RoadID)]
        .Lanes[static_cast<std::size_t>(joint.LaneID)];
}

float TrafficLaneManager::LaneLength(const Lane& lane) {
    LaneBezierHandler* curve = lane.Bezier.Get();
    // Callers must handle 0, the answer for a lane without a curve, before dividing: spawning
    // refuses such a lane and the occupancy queries treat it as one single gap.
    return curve ? curve->GetLength(LaneBezierHandler::kTrafficAccuracy) : 0.0f;
}

Vector3 TrafficLaneManager::LanePosition(const Lane& lane, float t, bool useCurve) {
    const LaneBezierHandler* curve = lane.Bezier.Get();
    return curve ? curve->GetPosition(t, useCurve) : Vector3::Zero();
}

std::array<int, 4> TrafficLaneManager::ModeCounts() const {
    std::array<int, 4> counts{};
    if (CachedActiveMap < 0 || CachedActiveMap >= static_cast<int>(TrafficData.size())) return counts;
    for (const Road& road : TrafficData[static_cast<std::size_t>(CachedActiveMap)].RoadData) {
        for (const Lane& lane : road.Lanes) {
            for (const AIVehicleLaneData& record : lane.ActiveAIVehicles)
                ++counts[static_cast<std::size_t>(record.CalculationMode < 3 ? record.CalculationMode : 3)];
        }
    }
    return counts;
}

// --- spawning and removal ------------------------------------------------------------------------

void TrafficLaneManager::RecomputeRaycastBudget() {
    const int k = CachedGraphicsTier == GraphicsTier::Low ? 2 : 4;
    // The division is on integers: 250 vehicles give 4 × 2 = 8 rays, or 4 on the lowest tier.
    // Below 100 vehicles the budget is 0, and modes 1 and 2 then cast only when forced or when
    // their last hit is over six frames old.
    MaxRaycastsPerFrame = k * (TotalAIVehicles / 100);
}

void TrafficLaneManager::SpawnRandomTrafficVehicle(int ForceRoad, int ForceLane) {
    MapTrafficData* network = ActiveMapTrafficData();
    if (!network || network->RoadCount <= 0) return;
    const int roadId = ForceRoad >= 0 ? ForceRoad : Random::Range(0, network->RoadCount);
    if (roadId >= network->RoadCount) return;
    Road& road = network->RoadData[static_cast<std::size_t>(roadId)];
    // An intersection gets no new vehicle, even when the road was picked at random, so a call may
    // add nothing.
    if (road.IntersectionID >= 0) return;
    const int laneId = ForceLane >= 0 ? ForceLane : Random::Range(0, road.LaneCount);
    if (laneId >= 0 && laneId < road.LaneCount) SpawnOnLane(road.Lanes[static_cast<std::size_t>(laneId)]);
    RecomputeRaycastBudget();
}

bool TrafficLaneManager::SpawnOnLane(Lane& lane) {
    if (CarTemplates.empty()) return false;
    const float length = LaneLength(lane);
    if (length <= 0.0f) return false;
    const float p = Random::Range(0.0f, 1.0f);
    const float gap = DistanceBetweenVehicles / length;
    // Starting one gap back and doubling the span covers both sides of p. With a gap of 0.1 and p
    // = 0.5 the stretch is 0.401 to 0.601. Mode 0 makes the query look at the player and the
    // continuing lanes as well.
    if (IsVehicleInProgress(lane, p - gap, 0, 2.0f) != BlockageType::None) return false;
    const Vector3 s = LanePosition(lane, 0.0f, true);
    if ((s - CachedPlayerPosition).SqrMagnitude() < kSpawnClearance * kSpawnClearance) return false;

    // The id is the index the car will get in CarObjects. The list may therefore only grow or be
    // emptied together with the records; removing a single entry would make later ids name the
    // wrong car.
    const int id = static_cast<int>(CarObjects.size());
    // From here until the car is appended, the record names an entry that doesn't exist yet, so no
    // occupancy query may run in between.
    lane.ActiveAIVehicles.emplace_back(id, p, 1.0f);
    ++lane.TotalActiveAIVehicles;
    ++TotalAIVehicles;

    const Recipe& recipe =
        CarTemplates[static_cast<std::size_t>(Random::Range(0, static_cast<int>(CarTemplates.size())))];
    const LaneBezierHandler* curve = lane.Bezier.Get();
    SceneObject& copy = Instantiate(recipe, s, curve ? curve->GetDirection(0.0f) : Quaternion::Identity());
    VehicleRefData* refs = copy.GetComponent<VehicleRefData>();
    AICarHandler* handler =
        refs && refs->CarHandlerScript ? refs->CarHandlerScript.Get() : &copy.AddComponent<AICarHandler>();
    CarData& car = CarObjects.emplace_back(&copy, refs ? refs->Wheels : std::vector<Handle<SceneObject>>{},
                                           refs ? refs->HornAudio.Get() : nullptr,
                                           refs ? refs->Rigidbody.Get() : nullptr, handler);
    car.LastTargetPosition = s;
    // Both heights start at the lane's own, so that a first ground ray without a hit leaves the
    // vehicle at lane height instead of blending from 0.
    car.LastYPoint = s.y;
    car.RaycastYPoint = s.y;
    car.HalfWidth = HalfWidthOf(refs);
    // Collisions start off; SetBodyForMode switches them on when the chosen mode needs them.
    if (Rigidbody* body = car.VehicleRigidbody.Get()) body->SetDetectCollisions(false);
    handler->Setup(car.VehicleRigidbody.Get(), id, refs ? refs->HazardLightsOff.Get() : nullptr,
                   refs ? refs->HazardLightsOn.Get() : nullptr);
    UpdateAICalculationMode(lane.ActiveAIVehicles.back(), lane, s);
    return true;
}

void TrafficLaneManager::DespawnAllTraffic() {
    MapTrafficData* network = ActiveMapTrafficData();
    if (!network) return;
    for (CarData& car : CarObjects) {
        if (SceneObject* object = car.VehicleObj.Get()) Destroy(object);
    }
    // Cars and records have to go in the same call, because a record left behind would index an
    // emptied list.
    CarObjects.clear();
    for (Road& road : network->RoadData) {
        for (Lane& lane : road.Lanes) {
            lane.ActiveAIVehicles.clear();
            lane.TotalActiveAIVehicles = 0;
            lane.TotalInactiveAIVehicles = 0;
        }
    }
    TotalAIVehicles = 0;
}

// --- calculation modes ---------------------------------------------------------------------------

float TrafficLaneManager::UpdateAICalculationMode(AIVehicleLaneData& record, Lane& lane,
                                                  const Vector3& position) {
    const float d2 = (CachedPlayerPosition - position).SqrMagnitude();
    // The farthest limit is tested first. On the lowest tier a vehicle 100 m away has a squared
    // distance of 10000, below 13320 but above 7492.5, and so gets mode 2.
    const int mode = d2 >= limits_.far ? 3 : d2 >= limits_.mid ? 2 : d2 >= limits_.near ? 1 : 0;
    CarData& car = CarObjects[static_cast<std::size_t>(record.VehicleID)];
    if (mode == record.CalculationMode) {
        // With a step of 1 s, AlignToRoad casts in mode 2 only once the time since the last hit
        // has reached 3 × 1 s, and each call without a hit adds 1 s to that time.
        if (mode == 2 && car.IsOnRoad) AlignToRoad(car, lane, record, position, 1.0f, false);
    } else {
        SetBodyForMode(car, record, lane, position, mode);
    }
    // The driving steps store the result as the wait, in seconds, before the distance is measured
    // again; a vehicle found in mode 0 keeps it for 5 s as long as its record lives.
    switch (mode) {
        case 0:
            return 5.0f;
        case 1:
            return car.IsOnRoad ? 0.05f : 3.0f;
        case 2:
            return car.IsOnRoad ? 0.2f : 3.0f;
        default:
            return 0.5f;
    }
}

void TrafficLaneManager::SetBodyForMode(CarData& car, AIVehicleLaneData& record, Lane& lane,
                                        const Vector3& position, int mode) {
    // Read before the mode is overwritten. The new mode in turn has to be stored before
    // AlignToRoad runs, which returns early for a record still in mode 3.
    const bool wasParked = record.CalculationMode >= 3;
    record.CalculationMode = mode;
    Rigidbody* body = car.VehicleRigidbody.Get();
    if (mode == 3) {
        // A parked vehicle comes back in the middle of its lane.
        car.SirenShift = 0.0f;
        car.SirenSide = 0.0f;
        if (body) {
            body->SetInterpolate(false);
            // Kinematic and without gravity, the body stays at the parking depth instead of
            // falling.
            body->SetKinematic(true);
            body->SetUseGravity(false);
            body->SetDetectCollisions(false);
        }
        const Vector3 spot = ParkingSpot(record.VehicleID);
        if (SceneObject* object = car.VehicleObj.Get()) object->GetTransform().SetPosition(spot);
        if (body) body->SetPosition(spot);
        return;
    }
    // Off the road the physics owns the vehicle: it gets gravity and collisions and is not aligned
    // to the lane.
    if (!car.IsOnRoad) {
        if (body) {
            body->SetInterpolate(mode == 0);
            body->SetKinematic(false);
            body->SetUseGravity(true);
            body->SetDetectCollisions(true);
        }
        return;
    }
    if (body) {
        body->SetInterpolate(mode == 0);
        body->SetKinematic(true);
        body->SetUseGravity(false);
        body->SetDetectCollisions(mode != 2);
    }
    // The forced ray ignores the budget and takes the hit height unblended, so the target is right
    // at once after a mode change.
    AlignToRoad(car, lane, record, position, 1.0f, true);
    // A vehicle from the parking grid is put straight onto its target; FixedUpdate would otherwise
    // sweep it there across the map.
    if (wasParked) PlaceAtTarget(car);
}

Vector3 TrafficLaneManager::ParkingSpot(int vehicleId) {
    // why: a grid rather than one point at the parking depth; thousands of bodies on one spot make
    // the physics broadphase test every pair of them each step, collisions off or not.
    const float x = static_cast<float>(vehicleId % 64) * 25.0f;
    // Vehicle 130 stands in column 130 % 64 = 2 and row 130 / 64 = 2, at x = 50 and z = 50. Ids
    // are unique, so no spot is shared.
    const int row = vehicleId / 64;
    const float z = static_cast<float>(row) * 25.0f;
    return {x, kParkedDepth, z};
}

void TrafficLaneManager::PlaceAtTarget(CarData& car) {
    if (SceneObject* object = car.VehicleObj.Get())
        object->GetTransform().SetPosition(car.LastTargetPosition);
    if (Rigidbody* body = car.VehicleRigidbody.Get()) body->SetPosition(car.LastTargetPosition);
}

// --- occupancy -----------------------------------------------------------------------------------

BlockageType TrafficLaneManager::IsVehicleInProgress(Lane& SelectedLane, float MinProgress,
                                                     int CalculationMode, float DistanceMultiplier) {
    const float length = LaneLength(SelectedLane);
    const float span = length > 0.0f ? DistanceBetweenVehicles / length * DistanceMultiplier : 1.0f;
    // The small offset keeps a vehicle that asks from its own progress from finding itself.
    // CanJoinLane passes -0.001 to cancel it and see a vehicle at exactly 0.
    const float a = MinProgress + 0.001f;
    const float b = a + span;
    for (const AIVehicleLaneData& u : SelectedLane.ActiveAIVehicles) {
        if (!CarObjects[static_cast<std::size_t>(u.VehicleID)].IsOnRoad) continue;
        // The player as a reason is handed back through a queue: a vehicle behind one that waits
        // for the player reports the player too, and may honk.
        if (a <= u.VehicleProgress && u.VehicleProgress <= b)
            return u.LastBlockageReason == BlockageType::Player ? BlockageType::Player : BlockageType::AI;
    }
    if (CalculationMode > 1) return BlockageType::None;
    // True when the stretch reaches the lane's end, as a + span is then at least 1. Mode 1 stops
    // after this look-ahead, modes 2 and 3 before it, and only mode 0 goes on to test the player.
    if (a >= 1.0f - span && SelectedLane.JointLaneCount > 0) {
        const BlockageType entry = JointLaneEntryBlockage(SelectedLane);
        if (entry != BlockageType::None) return entry;
    }
    if (CalculationMode != 0) return BlockageType::None;
    return PlayerBlockage(SelectedLane, a, b);
}

BlockageType TrafficLaneManager::JointLaneEntryBlockage(const Lane& lane) {
    for (const JointLaneData& joint : lane.JointLanes) {
        const Lane& next = GetLane(joint);
        const float nextLength = LaneLength(next);
        // Only half a gap is kept clear beyond the end: if a full gap is 0.1 of the next lane,
        // vehicles up to 0.05 block. Any continuing lane counts, since the choice among them falls
        // only at the lane's end.
        const float half = nextLength > 0.0f ? DistanceBetweenVehicles / nextLength * 0.5f : 1.0f;
        for (const AIVehicleLaneData& u : next.ActiveAIVehicles) {
            if (u.VehicleProgress <= half)
                return u.LastBlockageReason == BlockageType::Player ? BlockageType::Player : BlockageType::AI;
        }
    }
    return BlockageType::None;
}

BlockageType TrafficLaneManager::PlayerBlockage(const Lane& lane, float a, float b) const {
    const LaneBezierHandler* curve = lane.Bezier.Get();
    if (!curve) return BlockageType::None;
    const Vector3 p = Flat(CachedPlayerPosition);
    const Vector3 s = Flat(curve->GetPosition(a, true));
    const Vector3 e = Flat(curve->GetPosition(b, true));
    const Quaternion& ds = curve->GetDirection(a);
    const Quaternion& de = curve->GetDirection(b);
    const Vector3 fs = Flat(ds * Vector3::Forward());
    const Vector3 fe = Flat(de * Vector3::Forward());
    // A negative product puts the player behind the stretch's start; the next test, with the
    // direction reversed, rejects a player beyond its end.
    if (Vector3::Dot(fs, (p - s).Normalized()) < 0.0f) return BlockageType::None;
    if (Vector3::Dot(-fe, (p - e).Normalized()) < 0.0f) return BlockageType::None;
    return IsWithinLeftRight(ds, de, LaneWidth, p, s, e) ? BlockageType::Player : BlockageType::None;
}

bool TrafficLaneManager::IsWithinLeftRight(const Quaternion& StartDirection, const Quaternion& EndDirection,
                                           float LaneWidth, const Vector3& P, const Vector3& S,
                                           const Vector3& E) {
    auto inside = [&](const Quaternion& direction, const Vector3& centre) {
        const Vector3 right = Flat(direction * Vector3::Right());
        const Vector3 left = centre - right * LaneWidth;
        const Vector3 rightEdge = centre + right * LaneWidth;
        // Only the signs matter: the player must be right of the left edge and left of the right
        // one. The edges lie LaneWidth either side of the centre, so the band is twice LaneWidth
        // wide.
        return Vector3::Dot(right, (P - left).Normalized()) >= 0.0f &&
               Vector3::Dot(-right, (P - rightEdge).Normalized()) >= 0.0f;
    };
    // One end is enough, so a player beside the start of a bend still counts when the lane has
    // turned away by its end.
    return inside(StartDirection, S) || inside(EndDirection, E);
}

// --- sparks --------------------------------------------------------------------------------------

void TrafficLaneManager::ActivateSparkAt(const Vector3& position) {
    if (SparkPool.empty()) return;
    if (SparkID < 0 || SparkID >= static_cast<int>(SparkPool.size())) SparkID = 0;
    SparkPool[static_cast<std::size_t>(SparkID)].PlayAt(position);
    // Sparks are used in turn and wrap to 0 after the last, so a burst of impacts restarts the one
    // used longest ago, even if it is still playing.
    SparkID = SparkID >= kSparkCount - 1 ? 0 : SparkID + 1;
}

}  // namespace tr
