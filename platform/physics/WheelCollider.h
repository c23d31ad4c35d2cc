#pragma once

#include <memory>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/WheelFrictionCurve.h"
#include "platform/scene/Component.h"

namespace tr {

class PhysicsWorld;
class Rigidbody;

/// Spring, damper and rest point of a wheel's suspension.
struct SuspensionSpring {
    /// Spring rate, N/m (>= 0).
    float spring = 35000.0f;
    /// Damper rate, N·s/m (>= 0).
    float damper = 4500.0f;
    /// Rest point as a fraction of the travel: 0 fully extended, 1 fully compressed.
    float targetPosition = 0.5f;
};

/// What a grounded wheel touches.
struct WheelHit {
    Collider* collider = nullptr;
    /// Contact point on the ground, world space.
    Vector3 point;
    /// Ground normal at the contact.
    Vector3 normal;
    /// Rolling and sideways directions in the contact plane.
    Vector3 forwardDir;
    Vector3 sidewaysDir;
    /// Suspension force, N.
    float force = 0.0f;
    /// (v_x − ω·r) / max(|v_x|, v_min): positive while braking, negative while driving.
    float forwardSlip = 0.0f;
    /// atan(v_y / max(|v_x|, v_min)), radians; positive while sliding to the wheel's right.
    float sidewaysSlip = 0.0f;
};

/// A suspension wheel on the nearest body above it (its object or an ancestor carries the
/// Rigidbody). Every physics step it casts a ray along its object's −Y from the top of the fully
/// compressed wheel to the bottom of the fully extended one, pushes the body with its spring and
/// damper, and turns the tyre's forward and sideways slip into forces through its friction
/// curves; motor and brake torque spin it. The object's position is the wheel centre when fully
/// compressed; its Z axis is the rolling direction before steering.
///
/// A disabled wheel applies nothing and reports no ground.
class WheelCollider : public Component {
public:
    WheelCollider();
    ~WheelCollider() override;

    /// Metres (> 0, default 0.5).
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    /// Wheel mass for its spin inertia ½·m·r², kg (> 0, default 20).
    float Mass() const { return mass_; }
    void SetMass(float mass);
    /// Suspension travel, metres (>= 0, default 0.3).
    float SuspensionDistance() const { return suspensionDistance_; }
    void SetSuspensionDistance(float distance);
    const SuspensionSpring& GetSuspensionSpring() const { return spring_; }
    void SetSuspensionSpring(const SuspensionSpring& spring);
    /// Spin damping, N·m·s (default 0.25).
    float WheelDampingRate() const { return dampingRate_; }
    void SetWheelDampingRate(float rate);
    /// Layers the suspension ray can stand on (default every raycast layer).
    LayerMask SuspensionLayerMask() const { return layerMask_; }
    void SetSuspensionLayerMask(LayerMask mask) { layerMask_ = mask; }

    const WheelFrictionCurve& ForwardFriction() const { return forwardFriction_; }
    void SetForwardFriction(const WheelFrictionCurve& curve) { forwardFriction_ = curve; }
    const WheelFrictionCurve& SidewaysFriction() const { return sidewaysFriction_; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve) { sidewaysFriction_ = curve; }

    /// Drive torque on the axle, N·m (positive rolls forward).
    float MotorTorque() const { return motorTorque_; }
    void SetMotorTorque(float torque) { motorTorque_ = torque; }
    /// Brake torque, N·m (>= 0).
    float BrakeTorque() const { return brakeTorque_; }
    void SetBrakeTorque(float torque);
    /// Steering about the object's up axis, degrees (positive turns right).
    float SteerAngle() const { return steerAngle_; }
    void SetSteerAngle(float degrees) { steerAngle_ = degrees; }

    /// Spin speed, revolutions per minute (positive rolling forward).
    float Rpm() const;
    /// Spin speed, radians per second.
    float AngularSpeed() const { return omega_; }
    /// Stops the spin (after a teleport, say).
    void ResetSpin() { omega_ = 0.0f; }

    bool IsGrounded() const { return grounded_; }
    /// The last step's contact; false (and `hit` untouched) when not grounded.
    bool GetGroundHit(WheelHit& hit) const;
    /// The share of the body's mass this wheel carries, kg (from the wheel layout).
    float SprungMass() const { return sprungMass_; }
    /// Compression of the suspension after the last step, metres (0 fully extended).
    float Compression() const { return compression_; }
    /// Where the wheel centre is and how it is turned (steer and spin), world space.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;

    /// Whether the curves use the straight-line comparison model (per engine, default off).
    static void SetLinearFriction(bool linear);
    static bool LinearFriction();
    /// Speed below which slip ratios use this floor, m/s.
    static constexpr float kMinSlipSpeed = 1.0f;
    /// Spin sub-steps per physics step.
    static constexpr int kSubSteps = 8;

    // --- engine side ----------------------------------------------------------------------------
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class WheelStep;
    friend void ComputeSprungMassesFor(Rigidbody& body, const std::vector<WheelCollider*>& wheels);
    friend void ApplyWheel(WheelCollider& wheel, Rigidbody& body);

    std::shared_ptr<PhysicsWorld> world_;
    float radius_ = 0.5f;
    float mass_ = 20.0f;
    float suspensionDistance_ = 0.3f;
    SuspensionSpring spring_;
    float dampingRate_ = 0.25f;
    LayerMask layerMask_ = kDefaultRaycastLayers;
    WheelFrictionCurve forwardFriction_ = WheelFrictionCurve::DefaultForward();
    WheelFrictionCurve sidewaysFriction_ = WheelFrictionCurve::DefaultSideways();
    float motorTorque_ = 0.0f;
    float brakeTorque_ = 0.0f;
    float steerAngle_ = 0.0f;

    // Results of the last step.
    float omega_ = 0.0f;
    float spinAngle_ = 0.0f;
    bool grounded_ = false;
    WheelHit hit_;
    float sprungMass_ = 0.0f;
    float compression_ = 0.0f;
    Vector3 rayOrigin_;
    Vector3 rayEnd_;
    Vector3 centre_;
    Quaternion steerRotation_;
    Vector3 pendingImpulse_;
    Rigidbody* pendingGround_ = nullptr;
};

}  // namespace tr
