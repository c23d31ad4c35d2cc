#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/TrafficPopulation.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Object.h"
#include "platform/scene/Recipe.h"
#include "platform/scene/SceneObject.h"
#include "traffic/AIVehicleLaneData.h"
#include "traffic/BlockageType.h"
#include "traffic/CarData.h"
#include "traffic/GraphicsTier.h"
#include "traffic/MapTrafficData.h"
#include "traffic/SirenCorridor.h"
#include "traffic/SparkData.h"

namespace tr {

/// Owns the AI traffic of the active map: the lane network of every map, the vehicle templates,
/// the spawned vehicles and their lane records, a pool of five impact sparks and the impact
/// sounds. It fills the map on entry, moves every vehicle along its lanes each frame (the driving
/// step is in TrafficLaneDriving.cpp), makes distant vehicles cheap through four calculation modes
/// by distance to the player, caps the ground rays per frame and answers occupancy questions.
///
/// Modes: 0 below 50 m (every frame a ground ray, wheels spin), 1 below 150 m, 2 below 200 m
/// (rays every second / third frame, under the budget), 3 beyond (parked at depth -10000, only the
/// lane record advances, on the lane's chord; no physics, ray or scene work). On the lowest
/// graphics tier the distances shrink by √0.333.
class TrafficLaneManager : public Component, public TrafficPopulation {
public:
    /// Full speed, metres of stored lane length per second.
    static constexpr float kFullSpeed = 15.0f;
    /// Where parked (mode 3) vehicles wait.
    static constexpr float kParkedDepth = -10000.0f;
    /// A spawn is refused on a lane whose start is closer than this to the player, metres.
    static constexpr float kSpawnClearance = 100.0f;
    static constexpr int kSparkCount = 5;

    static inline Handle<TrafficLaneManager> Instance;

    // --- scene settings ---------------------------------------------------------------------
    /// A vehicle hit by the player or a dynamic vehicle leaves its lane and becomes a free body.
    bool CarsStopWhenHit = true;
    int MapCount = 0;
    /// The lane network of each map, by map number; set with SetTrafficData.
    std::vector<MapTrafficData> TrafficData;
    /// The vehicle templates.
    std::vector<Recipe> CarTemplates;
    /// The spawned vehicles; a vehicle's id is its index.
    std::vector<CarData> CarObjects;
    /// Safety gap between vehicles, metres of lane length.
    float DistanceBetweenVehicles = 15.0f;
    Vector3 CachedPlayerPosition;
    LayerMask RoadLayer = 0;
    LayerMask PlayerLayer = 0;
    LayerMask AILayer = 0;
    LayerMask DynamicAILayer = 0;
    /// The spark effect copied into the pool.
    Recipe HitParticle;
    Handle<AudioSource> HitSource;
    std::shared_ptr<const AudioClip> HitSound;
    std::shared_ptr<const AudioClip> SmallHitSound;
    std::vector<SparkData> SparkPool;
    int SparkID = 0;
    GraphicsTier CachedGraphicsTier = GraphicsTier::Medium;
    int CachedActiveMap = -1;
    Handle<SceneObject> CachedActiveVehicle;
    int RaycastsThisFrame = 0;
    /// Ground rays made in the last frame update (for the state report).
    int RaycastsLastFrame = 0;
    int MaxRaycastsPerFrame = 0;
    /// Half the width of the band in which the player blocks a lane, metres.
    float LaneWidth = 2.0f;
    /// Called when the player's vehicle knocks a traffic vehicle off its lane, so that the vehicle
    /// manager gives the player back the velocities of its last physics step; empty: nothing.
    std::function<void()> RestoreLastPlayerVelocities;
    /// The way traffic makes for the player's siren: vehicles ahead of the player on its lane and
    /// the lane either side move to their lane's edge and slow down (occupancy reports
    /// `PlayerSiren`), junction entries on the player's path wait; only the near modes 0 and 1
    /// take part.
    SirenCorridor Corridor;

    // --- life -------------------------------------------------------------------------------
    /// Registers the first manager, reads the graphics tier, sets the physics timing from it and
    /// builds the spark pool.
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;

    /// Takes the networks of every map, checking each; a network that fails the check is kept
    /// empty (that map has no traffic) and the error names it.
    void SetTrafficData(std::vector<MapTrafficData> networks);
    /// Sets the engine's physics step and longest frame from the tier (0.0175 s and 3 steps on the
    /// lowest, 0.01 s and 4 steps otherwise).
    static void ApplyEngineTiming(GraphicsTier tier);

    // --- TrafficPopulation ------------------------------------------------------------------
    void SetActiveMap(int MapID) override;
    void SetActiveVehicle(Transform* vehicle) override;
    void SpawnRandomTrafficVehicle(int ForceRoad, int ForceLane) override;
    void DespawnAllTraffic() override;
    int GetTotalAIVehicles() const override { return TotalAIVehicles; }
    void SetPlayerSiren(bool sounding) override { Corridor.SetSounding(sounding); }

    void CloseRoad(int RoadID);
    void CloseIntersection(int IntersectionID);
    void ResetAllClosedRoads();
    Lane& GetLane(const JointLaneData& joint);
    MapTrafficData* ActiveMapTrafficData();

    /// What blocks the stretch of `SelectedLane` from MinProgress + 0.001 over one gap ×
    /// DistanceMultiplier: a vehicle on it, a vehicle at the start of a joint lane (modes 0 and 1,
    /// near the lane's end), or the player (mode 0 only).
    BlockageType IsVehicleInProgress(Lane& SelectedLane, float MinProgress, int CalculationMode,
                                     float DistanceMultiplier);
    /// Whether the flat player position P lies in the band of half-width LaneWidth round the
    /// segment S–E at its start or at its end.
    static bool IsWithinLeftRight(const Quaternion& StartDirection, const Quaternion& EndDirection,
                                  float LaneWidth, const Vector3& P, const Vector3& S, const Vector3& E);
    void ActivateSparkAt(const Vector3& position);
    /// Re-evaluates the calculation mode of `record` at `position` (its place on `lane`) and sets
    /// the vehicle's body for it; returns the seconds until the next evaluation.
    float UpdateAICalculationMode(AIVehicleLaneData& record, Lane& lane, const Vector3& position);

    // --- driving (TrafficLaneDriving.cpp) ---------------------------------------------------
    /// The driving step of every vehicle on the lanes of `CurRoad`.
    void UpdateAIMovement(Road& CurRoad, float DeltaTime);
    void AlignToRoad(CarData& car, Lane& lane, AIVehicleLaneData& record,
                     const Vector3& WantedVehiclePosition, float DeltaTime, bool ForceRaycast);
    bool CanJoinLane(Lane& NewLane, const AIVehicleLaneData& record, float CarDistance, bool IsRoadChange);

    /// Vehicles per calculation mode 0..3 (4, not yet classified, is counted as 3).
    std::array<int, 4> ModeCounts() const;
    /// The lane's stored length at the traffic's accuracy, metres.
    static float LaneLength(const Lane& lane);

    int TotalAIVehicles = 0;

private:
    /// Mode-3 boundaries as squared distances (modes 2, 1 and 0 start below them), m².
    struct ModeLimits {
        float far = 40000.0f;
        float mid = 22500.0f;
        float near = 2500.0f;
    };

    bool MayRun() const;
    void BuildSparkPool();
    void RecomputeRaycastBudget();
    Vector3 PlayerPosition() const;
    /// Lane position at t: the curve below mode 3, the chord otherwise.
    static Vector3 LanePosition(const Lane& lane, float t, bool useCurve);
    void SetBodyForMode(CarData& car, AIVehicleLaneData& record, Lane& lane, const Vector3& position,
                        int mode);
    /// Where parked vehicle `vehicleId` waits: at the parking depth, on a 25 m grid by id.
    static Vector3 ParkingSpot(int vehicleId);
    /// Puts a vehicle that comes out of its parking place straight onto its target (no glide up
    /// from the parking depth).
    static void PlaceAtTarget(CarData& car);
    /// First record among the joint lanes' entry stretches (half a gap), as a blockage.
    BlockageType JointLaneEntryBlockage(const Lane& lane);
    BlockageType PlayerBlockage(const Lane& lane, float a, float b) const;
    bool SpawnOnLane(Lane& lane);
    void StepOffRoad(Lane& lane, AIVehicleLaneData& record, float dt);
    void StepOnRoad(Lane& lane, std::size_t index, float length, bool junction, float dt);
    /// Moves `car` over towards its lane's edge while it makes way for the siren, and back once it
    /// need not; returns whether it moved this frame.
    bool StepSirenShift(CarData& car, bool yields, float side, float dt) const;
    /// `lanePosition` moved sideways by the car's siren shift along the lane's right at `t`.
    static Vector3 Shifted(const Lane& lane, float t, const Vector3& lanePosition, const CarData& car);
    /// The player's heading, flat (zero without a vehicle).
    Vector3 PlayerForward() const;
    /// The lane's end: moves the record at `index` on to a joint lane, or makes it wait; true when
    /// it left `lane`.
    bool HandleLaneEnd(Lane& lane, std::size_t index);
    void Honk(CarData& car, AIVehicleLaneData& record);
    /// The junction's rules for entering `path`, one of its lanes: a path that waits for a clear
    /// junction needs every other waiting path empty; a free path is always open; any other path
    /// waits while a path that waits for a clear junction holds a vehicle.
    static bool IntersectionAllows(const Road& junction, const Lane& path);

    ModeLimits limits_;
    bool registered_ = false;
};

}  // namespace tr
