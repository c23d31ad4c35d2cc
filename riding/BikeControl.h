#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "riding/BikeSettings.h"
#include "riding/RidingInput.h"

namespace tr {

class AudioSource;
class Rigidbody;
class RiderLink;

/// The motorbike: two physics wheels (the front one steers, the rear one drives), an automatic
/// gearbox over a table of ratios, an engine speed that follows the rear wheel through a torque
/// curve, brakes and the power slide (the rear grip lowered), the visual lean and handlebar turn,
/// wheelies and pitch control in the air, a nitro reserve, the tip-over test that makes the rider
/// fall off, ground particles and sounds, the three-layer engine sound, and the hand-off to the
/// game manager when the bike crosses the edge of the square world.
///
/// The bike's object carries its Rigidbody (roll frozen: the lean is written here) and the visual
/// nodes named in the settings records. The physics wheels are children named after their wheel
/// node with the suffix "Collider"; they are made when missing.
class BikeControl : public Component {
public:
    BikeSetting BikeSettings;
    BikeWheel BikeWheels;
    BikeSound BikeSounds;
    BikeParticle BikeParticles;

    /// The rider (a component implementing RiderLink), linked by content; optional.
    Handle<Component> SelfBikeAnimation;
    /// The drift scoring (a component implementing SlideListener), linked by content; optional.
    Handle<Component> DriftCounter;
    /// Edge length of the square world, metres; 0 or less switches the wrap off.
    float MapSize = 4496.0f;

    /// Torque curve: row i covers engine speed i × EfficiencyTableStep.
    std::array<float, 21> EfficiencyTable = {0.6f,  0.65f, 0.7f,  0.75f, 0.8f, 0.85f, 0.9f,
                                             1.0f,  1.0f,  0.95f, 0.8f,  0.7f, 0.6f,  0.5f,
                                             0.45f, 0.4f,  0.35f, 0.3f,  0.2f, 0.1f,  0.05f};
    float EfficiencyTableStep = 250.0f;

    // --- state other components read ------------------------------------------------------------
    /// Ground contact as last written by the wheel loop (the rear wheel's).
    bool Grounded = false;
    /// Set and cleared by the rider when it falls off and gets back on.
    bool Crashed = false;
    /// Smoothed steering, −1..1.
    float Steer = 0.0f;
    /// Handbrake or power slide this frame.
    bool Braking = false;
    /// Rolling backwards or nearly stopped.
    bool Backwards = false;
    /// Current torque factor (BikePower, or ShiftPower while nitro burns).
    float CurTorque = 0.0f;
    /// Nitro reserve, 0..100.
    float PowerShift = 0.0f;
    bool UsingNitro = false;
    /// Body speed, mph.
    float Speed = 0.0f;
    /// Index into Gears; 0 is reverse (and neutral with a manual box).
    int CurrentGear = 0;
    bool NeutralGear = false;
    /// Engine speed, rpm.
    float MotorRPM = 0.0f;
    /// The body touches world geometry (written by the rider's body sensor).
    bool BikeTouchingGround = false;

    // --- run-time state -------------------------------------------------------------------------
    std::array<Handle<SceneObject>, 4> ActiveParticles;
    Quaternion SteerRotation = Quaternion::Identity();
    /// Target lean (roll), degrees.
    float MotorRotation = 0.0f;
    /// Rear grip divisor.
    float Slip = 0.0f;
    /// Smoothed visual steering angle, degrees.
    float Steer2 = 0.0f;
    /// Effective throttle, −1..1 (negative brakes).
    float Acceleration = 0.0f;
    /// Nitro available.
    bool ShiftMotor = false;
    /// Earliest time of the next gear change, seconds since the level loaded.
    float ShiftDelay = 0.0f;
    float Pitch = 0.0f;
    float PitchDelay = 0.0f;
    /// Gear-change sound hold, seconds (counts down).
    float ShiftTime = 0.0f;
    /// Throttle-driven wheel-speed ceiling, rpm.
    float WantedRPM = 0.0f;
    float WheelRotation = 0.0f;
    Handle<Rigidbody> SelfRigidbody;
    /// Current body pitch-up, degrees.
    float Wheelie = 0.0f;
    /// Air pitch target and its smoothed value, degrees.
    float BikeTiltControl = 0.0f;
    float ActiveBikeTiltControl = 0.0f;
    Quaternion DeltaRotation1 = Quaternion::Identity();
    /// Index 0 front, 1 rear.
    std::vector<WheelComponent> Wheels;
    /// Seconds since the last grounded frame.
    float TimeOffGround = 0.0f;

    /// Test seam: when set, the bike reads these controls instead of the player's.
    std::optional<RidingInputs> InputOverride;

    /// Change gear; called by the automatic gearbox.
    void ShiftUp();
    void ShiftDown();

    /// The linked rider, or null.
    RiderLink* Rider() const;

    // --- engine side ----------------------------------------------------------------------------
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    static constexpr float kMphPerMetrePerSecond = 2.23694f;

    void BuildWheels();
    WheelComponent BuildWheel(SceneObject* wheelNode, SceneObject* axleNode, bool drive, float maxSteer);
    void ConfigureWheel(WheelCollider& collider) const;

    // Frame steps.
    void CheckWorldWrap();
    void UpdateSteerVisuals(float dt);
    void RideControls(const RidingInputs& input, float dt);
    void LeanAndPitch(float dt);
    void ApplyWheelie(float w, float dt);
    void CheckCrash();
    void RunGearbox();
    void RunReverse();
    void UpdateEngineSound(float dt);
    void ReportSlide();

    // Physics-step steps.
    void UpdateCentreOfMass();
    void WheelPass(std::size_t index, float dt, float& rpmSum, int& rpmCount);
    void BrakesAndSlip(WheelComponent& wheel, WheelCollider& collider);
    void RunNitro(float dt);
    void GroundContact(std::size_t index, WheelComponent& wheel, WheelCollider& collider, float dt,
                       float& axleY);
    void GroundEffects(std::size_t index, WheelComponent& wheel, const struct WheelHit& hit, float dt);
    void UpdateEngineSpeed(float rpmSum, int rpmCount);
    void ApplyDrive();

    bool IsPaused() const;
    bool OnGround() const { return Grounded || BikeTouchingGround; }
    /// Volume written as `volume`, or 0 while the game is paused.
    float PausedOr(float volume) const;
};

}  // namespace tr
