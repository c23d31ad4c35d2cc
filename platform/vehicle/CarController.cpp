/*
 * Simulates engine, automatic gearbox, slip control and steering, and writes the result to the
 * wheel colliders each physics step. The setters only store the inputs; FixedUpdate reads them,
 * picks a gear, derives engine speed from the driven wheels, updates the slip shares and hands the
 * drive torque to ApplyToWheels. Wheel speeds read from the colliders feed the next step's gear,
 * torque and slip decisions. Each wheel keeps its undisturbed sideways friction, from which the
 * handbrake's grip loss is worked out afresh.
 */
#include "platform/vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Finite.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace tr {

namespace {
// One turn per second is 2π rad/s, which this factor turns into 60 rpm.
constexpr float kRadPerSecToRpm = 60.0f / (2.0f * Mathf::kPi);
/// Road speed below which slip is measured against this speed instead, m/s (a standing car).
constexpr float kSlipMinSpeed = 2.0f;
/// How fast the slip controls follow the wheels, per second.
constexpr float kSlipControlRate = 20.0f;

/// The share a slip control lets through for a slip ratio `slip` against its limit `limit`: all
/// of it up to the limit, none at twice the limit.
float SlipShare(float slip, float limit) { return Mathf::Clamp01(2.0f - slip / limit); }
}  // namespace

float CarEngine::TorqueAt(float rpm) const {
    // Written as !(rpm >= 0) so that NaN is turned away along with negative speeds.
    if (torqueCurve.empty() || !(rpm >= 0.0f) || rpm >= maxRpm) return 0.0f;
    if (torqueCurve.size() == 1) return torqueCurve.front();
    // Position on the curve counted in points: with the default eight points, 3250 of 6500 rpm
    // gives 3.5, halfway between 300 and 310, so 305 N·m.
    float at = rpm / maxRpm * static_cast<float>(torqueCurve.size() - 1);
    // The cap keeps i + 1 inside the curve even if rounding puts the position on the last point.
    std::size_t i = std::min(static_cast<std::size_t>(at), torqueCurve.size() - 2);
    float t = at - static_cast<float>(i);
    return torqueCurve[i] + (torqueCurve[i + 1] - torqueCurve[i]) * t;
}

void CarController::AddWheel(WheelCollider& wheel, bool steers, bool drives, bool handbrake) {
    CarWheel entry;
    entry.collider = &wheel;
    entry.steers = steers;
    entry.drives = drives;
    entry.handbrake = handbrake;
    // Taken when the wheel is added, and ApplyToWheels writes it back every step, so a later
    // change made directly on the collider's sideways friction is overwritten.
    entry.baseSideways = wheel.SidewaysFriction();
    wheels_.push_back(entry);
}

void CarController::SetTyreGrip(float stiffness) {
    for (CarWheel& wheel : wheels_) {
        WheelCollider* collider = wheel.collider.Get();
        if (!collider) continue;
        WheelFrictionCurve forward = collider->ForwardFriction();
        forward.stiffness = stiffness;
        collider->SetForwardFriction(forward);
        wheel.baseSideways.stiffness = stiffness;
        collider->SetSidewaysFriction(wheel.baseSideways);
    }
}

void CarController::SetSteering(float steering) { steering_ = Mathf::Clamp(Finite(steering), -1.0f, 1.0f); }
void CarController::SetThrottle(float throttle) { throttle_ = Mathf::Clamp(Finite(throttle), -1.0f, 1.0f); }
void CarController::SetBrake(float brake) { brake_ = Mathf::Clamp01(Finite(brake)); }
void CarController::SetHandbrake(float handbrake) { handbrake_ = Mathf::Clamp01(Finite(handbrake)); }

void CarController::Awake() { body_ = GetObject().GetComponentInParent<Rigidbody>(); }

float CarController::ForwardSpeed() const {
    if (!body_) return 0.0f;
    return Vector3::Dot(body_->Velocity(), GetTransform().Forward());
}

void CarController::ResetState() {
    steering_ = throttle_ = brake_ = handbrake_ = 0.0f;
    gear_ = 1;
    engineRpm_ = engine.idleRpm;
    // Far enough in the past that the shift delay does not hold back the first gear change.
    lastShift_ = -1000.0f;
    driveShare_ = 1.0f;
    for (CarWheel& wheel : wheels_) {
        wheel.brakeShare = 1.0f;
        if (WheelCollider* collider = wheel.collider.Get()) {
            collider->ResetSpin();
            collider->SetMotorTorque(0.0f);
            collider->SetBrakeTorque(0.0f);
            collider->SetSteerAngle(0.0f);
            collider->SetSidewaysFriction(wheel.baseSideways);
        }
    }
}

float CarController::DrivenWheelOmega() const {
    float sum = 0.0f;
    int count = 0;
    for (const CarWheel& wheel : wheels_) {
        WheelCollider* collider = wheel.collider.Get();
        if (!wheel.drives || !collider) continue;
        sum += collider->AngularSpeed();
        ++count;
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

void CarController::FixedUpdate() {
    // Looks again when Awake found no body; until one is found ForwardSpeed reports 0.
    if (!body_) body_ = GetObject().GetComponentInParent<Rigidbody>();
    const float now = Time::GameTime();
    const float speed = ForwardSpeed();
    // The gear is settled first because both the engine speed and the drive torque below use its
    // ratio.
    ChooseDirection(speed, now);
    ShiftForwardGears(speed, now);
    // Engine speed follows the wheels through the box, never below idle.
    const float wheelRpm =
        std::fabs(DrivenWheelOmega()) * GearRatio(gear_) * gearbox.finalDrive * kRadPerSecToRpm;
    const float target = std::max(engine.idleRpm, wheelRpm);
    // Closes a tenfold share of the gap per second, 20% in a 0.02 s step; the cap at 1 prevents
    // overshoot on long steps.
    engineRpm_ = Mathf::Lerp(engineRpm_, target, std::min(1.0f, Time::FixedDeltaTime() * 10.0f));
    UpdateSlipControl(speed);
    ApplyToWheels(DriveTorque(speed, wheelRpm) * driveShare_, speed);
}

void CarController::UpdateSlipControl(float speed) {
    const float ease = std::min(1.0f, Time::FixedDeltaTime() * kSlipControlRate);
    // The floor keeps the division defined at rest and lets brakes hold a slow car: a locked wheel
    // at 0.2 m/s counts as slip 0.1, not 1.
    const float roadSpeed = std::max(std::fabs(speed), kSlipMinSpeed);
    float driveTarget = 1.0f;
    if (tractionSlip > 0.0f) {
        const float spin = std::fabs(DrivenWheelOmega()) * DrivenWheelRadius() - std::fabs(speed);
        // At 10 m/s with the wheel surface at 13 m/s the slip is 0.3; against a limit of 0.2 the
        // share is 2 − 1.5 = 0.5.
        driveTarget = SlipShare(spin / roadSpeed, tractionSlip);
    }
    // Both controls cut at once and give the torque back gradually, so the wheel settles near its
    // limit instead of hunting around it.
    driveShare_ = std::min(driveTarget, Mathf::Lerp(driveShare_, driveTarget, ease));
    for (CarWheel& wheel : wheels_) {
        WheelCollider* collider = wheel.collider.Get();
        float brakeTarget = 1.0f;
        if (antiLockSlip > 0.0f && collider) {
            const float lag = std::fabs(speed) - std::fabs(collider->AngularSpeed()) * collider->Radius();
            brakeTarget = SlipShare(lag / roadSpeed, antiLockSlip);
        }
        wheel.brakeShare = std::min(brakeTarget, Mathf::Lerp(wheel.brakeShare, brakeTarget, ease));
    }
}

void CarController::ChooseDirection(float speed, float now) {
    // A reverse request near standstill selects reverse, a forward one first gear.
    if (throttle_ < -0.05f && speed < 1.0f && gear_ > 0) {
        // Counted as a change, so the automatic waits out shiftDelay before its next shift.
        gear_ = -1;
        lastShift_ = now;
    } else if (throttle_ > 0.05f && speed > -1.0f && gear_ < 0) {
        gear_ = 1;
        lastShift_ = now;
    }
    // Without forward ratios the only states left are neutral and reverse, and neutral gives no
    // drive.
    if (gearbox.ratios.empty()) gear_ = gear_ < 0 ? -1 : 0;
}

float CarController::GearRatio(int gear) const {
    const int forwardGears = static_cast<int>(gearbox.ratios.size());
    if (gear < 0) return gearbox.reverseRatio;
    if (gear == 0 || gear > forwardGears) return 0.0f;
    return gearbox.ratios[static_cast<std::size_t>(gear - 1)];
}

float CarController::DrivenWheelRadius() const {
    float radius = 0.0f;
    int radii = 0;
    for (const CarWheel& wheel : wheels_) {
        if (WheelCollider* collider = wheel.collider.Get(); collider && wheel.drives) {
            radius += collider->Radius();
            ++radii;
        }
    }
    // The fallback must not be zero, since ShiftForwardGears divides by this radius.
    return radii > 0 ? radius / static_cast<float>(radii) : 0.35f;
}

void CarController::ShiftForwardGears(float speed, float now) {
    if (gear_ <= 0 || !(now - lastShift_ >= gearbox.shiftDelay)) return;
    // The box shifts on road speed (as a real automatic does), so wheelspin does not run it up.
    const float radius = DrivenWheelRadius();
    // With the default ratios and a 0.35 m wheel, 20 m/s is about 7270 rpm in first, which shifts
    // up under throttle, and about 4440 rpm in second, which holds.
    const float roadRpm = std::fabs(speed) / radius * GearRatio(gear_) * gearbox.finalDrive * kRadPerSecToRpm;
    // Going up needs throttle but going down does not, so a coasting car drops through the gears
    // as it slows.
    if (roadRpm > gearbox.shiftUpRpm && gear_ < static_cast<int>(gearbox.ratios.size()) && throttle_ > 0.0f) {
        ++gear_;
        lastShift_ = now;
    } else if (roadRpm < gearbox.shiftDownRpm && gear_ > 1) {
        --gear_;
        lastShift_ = now;
    }
}

float CarController::DriveTorque(float speed, float wheelRpm) const {
    const bool wantsForward = throttle_ > 0.0f && gear_ > 0;
    const bool wantsReverse = throttle_ < 0.0f && gear_ < 0;
    // Throttle and gear must agree in direction, so negative throttle in a forward gear gives no
    // drive and does not brake either. The limiter tests the wheels' own speed, not the smoothed
    // engineRpm_.
    if (!canDrive_ || !(wantsForward || wantsReverse) || !(wheelRpm < engine.maxRpm)) return 0.0f;
    bool underLimit = wantsForward ? speed < topSpeed : -speed < topReverseSpeed;
    if (!underLimit) return 0.0f;
    // Engine speed is raised to idle so a standing car can pull away: by default that is about 223
    // N·m at 800 rpm, or about 2674 N·m at the wheels in first at full throttle.
    float driveTorque = std::fabs(throttle_) * engine.TorqueAt(std::max(engine.idleRpm, wheelRpm)) *
                        GearRatio(gear_) * gearbox.finalDrive * drivetrainEfficiency;
    return wantsReverse ? -driveTorque : driveTorque;
}

void CarController::ApplyToWheels(float driveTorque, float speed) {
    int driven = 0;
    // Only wheels whose collider still exists are counted, so the torque is shared among those
    // that can receive it.
    for (const CarWheel& wheel : wheels_)
        driven += wheel.drives && wheel.collider ? 1 : 0;
    // Steering lock shrinks with speed: at 27.5 of 55 m/s the factor is 0.65, leaving 22.75 of 35
    // degrees. The lower bound of 1 avoids dividing by a zero topSpeed.
    const float speedFactor =
        Mathf::Lerp(1.0f, highSpeedSteerFactor, std::fabs(speed) / std::max(topSpeed, 1.0f));
    for (CarWheel& wheel : wheels_) {
        WheelCollider* collider = wheel.collider.Get();
        if (!collider) continue;
        collider->SetMotorTorque(wheel.drives && driven > 0 ? driveTorque / static_cast<float>(driven)
                                                            : 0.0f);
        float brake = brake_ * maxBrakeTorque * wheel.brakeShare;
        WheelFrictionCurve sideways = wheel.baseSideways;
        if (wheel.handbrake) {
            // The stronger of the two brakes applies, not their sum. The handbrake part is not
            // scaled by brakeShare, so it can lock a wheel despite the anti-lock.
            brake = std::max(brake, handbrake_ * handbrakeTorque);
            // Works on a copy of the base friction, so grip returns on release and the loss never
            // builds up; half handbrake with the default 0.4 leaves a factor of 0.7.
            sideways.stiffness *= Mathf::Lerp(1.0f, handbrakeGrip, handbrake_);
        }
        collider->SetBrakeTorque(brake);
        collider->SetSidewaysFriction(sideways);
        collider->SetSteerAngle(wheel.steers ? steering_ * maxSteerAngle * speedFactor : 0.0f);
    }
}

}  // namespace tr
