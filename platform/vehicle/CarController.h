#pragma once

#include <vector>

#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelFrictionCurve.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Rigidbody;

/// The engine of a car: torque against engine speed.
struct CarEngine {
    /// Engine speed at rest, revolutions per minute.
    float idleRpm = 800.0f;
    /// Rev limiter: no torque at or above this speed, rpm.
    float maxRpm = 6500.0f;
    /// Torque in N·m at evenly spaced engine speeds from 0 to maxRpm (at least one value).
    std::vector<float> torqueCurve = {180.0f, 230.0f, 270.0f, 300.0f, 310.0f, 300.0f, 270.0f, 220.0f};

    /// Torque at an engine speed, linear between the curve's points, N·m.
    float TorqueAt(float rpm) const;
};

/// An automatic gearbox.
struct CarGearbox {
    /// Forward ratios, first gear first.
    std::vector<float> ratios = {3.6f, 2.2f, 1.5f, 1.15f, 0.92f};
    float reverseRatio = 3.4f;
    float finalDrive = 3.7f;
    /// Engine speeds at which the box changes up and down, rpm.
    float shiftUpRpm = 5600.0f;
    float shiftDownRpm = 2400.0f;
    /// Least time between two changes, seconds.
    float shiftDelay = 0.4f;
};

/// One wheel of a car and what it does.
struct CarWheel {
    Handle<WheelCollider> collider;
    bool steers = false;
    bool drives = false;
    /// Braked by the handbrake, which also takes away sideways grip.
    bool handbrake = false;
    WheelFrictionCurve baseSideways;
    /// Share of the brake the anti-lock lets through, 0..1.
    float brakeShare = 1.0f;
};

/// Drives a car body on its WheelColliders from four inputs: steering, throttle (negative to
/// reverse), brake and handbrake. Every physics step it runs the engine and gearbox and sets each
/// wheel's motor torque, brake torque and steer angle.
class CarController : public Component {
public:
    /// Adds a wheel (its collider under the car's body).
    void AddWheel(WheelCollider& wheel, bool steers, bool drives, bool handbrake);
    const std::vector<CarWheel>& Wheels() const { return wheels_; }
    /// Sets the stiffness of every wheel's forward and sideways friction (the handbrake's grip
    /// loss then works from the new sideways value).
    void SetTyreGrip(float stiffness);

    // --- inputs ---------------------------------------------------------------------------------
    /// -1 full left .. 1 full right.
    void SetSteering(float steering);
    /// -1 full reverse .. 1 full forward.
    void SetThrottle(float throttle);
    /// 0 .. 1.
    void SetBrake(float brake);
    void SetHandbrake(float handbrake);
    float Steering() const { return steering_; }
    float Throttle() const { return throttle_; }
    float Brake() const { return brake_; }
    float Handbrake() const { return handbrake_; }

    /// When false the engine applies no drive (brakes and steering still work).
    bool CanDrive() const { return canDrive_; }
    void SetCanDrive(bool canDrive) { canDrive_ = canDrive; }

    // --- what it reports ------------------------------------------------------------------------
    /// Speed along the car's forward axis, m/s; negative when reversing.
    float ForwardSpeed() const;
    float EngineRpm() const { return engineRpm_; }
    /// -1 reverse, 1.. forward gears.
    int Gear() const { return gear_; }
    bool IsReversing() const { return gear_ < 0; }

    /// After a teleport or a reset: inputs, gear, engine speed and wheel spin back to rest.
    void ResetState();

    // --- settings -------------------------------------------------------------------------------
    CarEngine engine;
    CarGearbox gearbox;
    /// Steering lock at low speed, degrees.
    float maxSteerAngle = 35.0f;
    /// Fraction of the lock left at top speed.
    float highSpeedSteerFactor = 0.3f;
    /// N·m per wheel at full brake.
    float maxBrakeTorque = 1200.0f;
    /// N·m on the handbrake wheels at full handbrake.
    float handbrakeTorque = 5000.0f;
    /// Sideways stiffness factor of the handbrake wheels at full handbrake.
    float handbrakeGrip = 0.4f;
    /// No drive at or above this forward speed, m/s.
    float topSpeed = 55.0f;
    /// No drive at or above this reverse speed, m/s.
    float topReverseSpeed = 12.0f;
    /// Share of engine torque that reaches the wheels.
    float drivetrainEfficiency = 0.9f;
    /// Traction control: the drive eases off while the driven wheels turn faster than the road by
    /// more than this slip ratio (0 turns it off).
    float tractionSlip = 0.0f;
    /// Anti-lock brakes: a wheel's brake eases off while it turns slower than the road by more
    /// than this slip ratio (0 turns it off).
    float antiLockSlip = 0.0f;

    void Awake() override;
    void FixedUpdate() override;

private:
    float DrivenWheelOmega() const;
    /// Mean radius of the driven wheels, metres (0.35 without any).
    float DrivenWheelRadius() const;
    /// Ratio of the box in `gear` (reverse below 0), without the final drive; 0 in neutral.
    float GearRatio(int gear) const;
    /// Reverse or first gear when the throttle asks for the other direction near standstill.
    void ChooseDirection(float speed, float now);
    /// The automatic's changes between the forward gears, on road speed.
    void ShiftForwardGears(float speed, float now);
    /// Drive torque the driven wheels share, from throttle, engine curve and gear, N·m (negative
    /// in reverse).
    float DriveTorque(float speed, float wheelRpm) const;
    /// Eases the traction control's and the anti-lock's shares towards what the wheels' slip
    /// allows this step.
    void UpdateSlipControl(float speed);
    /// Motor, brake, handbrake grip and steering of every wheel.
    void ApplyToWheels(float driveTorque, float speed);

    std::vector<CarWheel> wheels_;
    Rigidbody* body_ = nullptr;
    float steering_ = 0.0f;
    float throttle_ = 0.0f;
    float brake_ = 0.0f;
    float handbrake_ = 0.0f;
    bool canDrive_ = true;
    float engineRpm_ = 800.0f;
    int gear_ = 1;
    float lastShift_ = -1000.0f;
    /// Share of the drive the traction control lets through, 0..1.
    float driveShare_ = 1.0f;
};

}  // namespace tr
