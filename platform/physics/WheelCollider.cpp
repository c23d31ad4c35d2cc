#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/EngineLocal.h"
#include "platform/scene/SceneObject.h"

namespace tr {

namespace {

EngineLocal<bool> LinearFrictionOn{false};

float Positive(float value, float fallback) {
    return std::isfinite(value) && value > 0.0f ? value : fallback;
}
float NonNegative(float value, float fallback) {
    return std::isfinite(value) && value >= 0.0f ? value : fallback;
}

/// The wheel's mount point and orientation as the simulation has the body now (the transforms
/// may be blended for rendering; only their pose relative to the body is used).
void MountPose(const WheelCollider& wheel, const Rigidbody& body, Vector3& position, Quaternion& rotation) {
    const Transform& bodyTransform = body.GetTransform();
    const Transform& wheelTransform = wheel.GetTransform();
    Quaternion inverseBody = Quaternion::Inverse(bodyTransform.Rotation());
    Vector3 localPosition = inverseBody * (wheelTransform.Position() - bodyTransform.Position());
    Quaternion localRotation = inverseBody * wheelTransform.Rotation();
    Vector3 bodyPosition = body.Position();
    Quaternion bodyRotation = body.Rotation();
    position = bodyPosition + bodyRotation * localPosition;
    rotation = (bodyRotation * localRotation).Normalized();
}

/// One spin step: motor, tyre reaction (an impulse along the rolling direction) and damping, then
/// the brake, which slows the wheel towards zero but never past it.
float Spin(float omega, float motorTorque, float tyreImpulse, float radius, float brakeTorque, float damping,
           float inertia, float h) {
    omega += (motorTorque * h - radius * tyreImpulse - damping * omega * h) / inertia;
    float brake = brakeTorque * h / inertia;
    if (std::fabs(omega) <= brake)
        omega = 0.0f;
    else
        omega -= Mathf::Sign(omega) * brake;
    return omega;
}

}  // namespace

WheelCollider::WheelCollider() { world_ = PhysicsWorld::Acquire(); }

WheelCollider::~WheelCollider() {
    if (world_) world_->RemoveWheel(*this);
}

void WheelCollider::OnEnable() {
    if (world_) world_->AddWheel(*this);
}

void WheelCollider::OnDisable() {
    if (world_) world_->RemoveWheel(*this);
    grounded_ = false;
    hit_ = {};
    compression_ = 0.0f;
}

void WheelCollider::SetRadius(float radius) { radius_ = Positive(radius, radius_); }
void WheelCollider::SetMass(float mass) { mass_ = Positive(mass, mass_); }
void WheelCollider::SetSuspensionDistance(float distance) {
    suspensionDistance_ = NonNegative(distance, suspensionDistance_);
}
void WheelCollider::SetSuspensionSpring(const SuspensionSpring& spring) {
    spring_.spring = NonNegative(spring.spring, spring_.spring);
    spring_.damper = NonNegative(spring.damper, spring_.damper);
    spring_.targetPosition =
        std::isfinite(spring.targetPosition) ? Mathf::Clamp01(spring.targetPosition) : spring_.targetPosition;
}
void WheelCollider::SetWheelDampingRate(float rate) { dampingRate_ = NonNegative(rate, dampingRate_); }
void WheelCollider::SetBrakeTorque(float torque) { brakeTorque_ = NonNegative(std::fabs(torque), 0.0f); }

float WheelCollider::Rpm() const { return omega_ * 60.0f / (2.0f * Mathf::kPi); }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_ || !IsActiveAndEnabled()) return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = GetTransform();
    Vector3 up = t.Up();
    position = IsActiveAndEnabled() && (grounded_ || centre_ != Vector3::Zero())
                   ? centre_
                   : t.Position() - up * suspensionDistance_;
    rotation = Quaternion::AngleAxis(steerAngle_, up) * t.Rotation() *
               Quaternion::AngleAxis(spinAngle_, Vector3::Right());
}

void WheelCollider::SetLinearFriction(bool linear) { LinearFrictionOn = linear; }
bool WheelCollider::LinearFriction() { return LinearFrictionOn; }

// --- the model ---------------------------------------------------------------------------------

void ComputeSprungMassesFor(Rigidbody& body, const std::vector<WheelCollider*>& wheels) {
    const std::size_t n = wheels.size();
    if (n == 0) return;
    const float mass = body.Mass();
    Vector3 comWorld = body.WorldCenterOfMass();
    Quaternion inverse = Quaternion::Inverse(body.Rotation());
    std::vector<float> xs(n), zs(n);
    for (std::size_t i = 0; i < n; ++i) {
        Vector3 position;
        Quaternion rotation;
        MountPose(*wheels[i], body, position, rotation);
        Vector3 local = inverse * (position - comWorld);
        xs[i] = local.x;
        zs[i] = local.z;
    }
    // Least-change split: m_i = M/n + λ0 + λ1·x_i + λ2·z_i with Σm_i = M and Σm_i·(x_i, z_i) = 0,
    // so the sprung masses balance on the centre of mass. A degenerate direction (wheels in one
    // line) is regularised away.
    const float m0 = mass / static_cast<float>(n);
    double a[3][3] = {};
    double b[3] = {0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < n; ++i) {
        double row[3] = {1.0, xs[i], zs[i]};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                a[r][c] += row[r] * row[c];
            b[r] -= row[r] * m0;
        }
    }
    b[0] += mass;
    double trace = a[0][0] + a[1][1] + a[2][2];
    for (int r = 0; r < 3; ++r)
        a[r][r] += 1e-6 * trace;
    auto det3 = [](double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    double det = det3(a);
    double lambda[3] = {0.0, 0.0, 0.0};
    if (std::fabs(det) > 1e-18) {
        for (int k = 0; k < 3; ++k) {
            double m[3][3];
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    m[r][c] = c == k ? b[r] : a[r][c];
            lambda[k] = det3(m) / det;
        }
    }
    std::vector<float> masses(n);
    float sum = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        masses[i] =
            std::max(0.0f, static_cast<float>(m0 + lambda[0] + lambda[1] * xs[i] + lambda[2] * zs[i]));
        sum += masses[i];
    }
    for (std::size_t i = 0; i < n; ++i)
        wheels[i]->sprungMass_ = sum > 0.0f ? masses[i] * mass / sum : m0;
}

/// One physics step of one wheel: where it is, what its ray finds, then (on the ground) the
/// suspension load and the tyre's pushes, worked out sub-step by sub-step with the wheel's spin.
class WheelStep {
public:
    WheelStep(WheelCollider& wheel, PhysicsWorld& world, Rigidbody& body, float dt)
        : wheel_(wheel),
          world_(world),
          body_(body),
          rigid_(*body.body_),
          dt_(dt),
          r_(wheel.radius_),
          d_(wheel.suspensionDistance_),
          inertia_(0.5f * wheel.mass_ * r_ * r_),
          h_(dt / static_cast<float>(WheelCollider::kSubSteps)) {}

    void Run();

private:
    /// How the contact patch moves over the ground, in the contact plane.
    struct Patch {
        /// Rolling and sideways directions.
        Vector3 f;
        Vector3 s;
        /// Sliding speeds along them, m/s.
        float vx = 0.0f;
        float vy = 0.0f;
    };
    /// The tyre's pushes over the step along the patch directions, N·s.
    struct TyreImpulse {
        float x = 0.0f;
        float y = 0.0f;
        /// Forward slip of the last sub-step.
        float forwardSlip = 0.0f;
    };

    void PlaceMount();
    std::optional<RaycastHit> CastSuspensionRay() const;
    /// Nothing under the wheel: fully extended, spinning freely.
    void Hanging(bool clearHit);
    /// Motor, brake and damping alone turn the wheel.
    void FreeSpin();
    void OnGround(const RaycastHit& hit);
    /// Suspension force along the wheel's up axis for compression `x`, N (never pulling).
    float SuspensionLoad(float x, const Vector3& normal, const Vector3& relative) const;
    Patch PatchOf(const Vector3& normal, const Vector3& relative) const;
    TyreImpulse TyreImpulses(Patch patch, float load, const Vector3& point, float sideSlip);
    void RecordGround(const RaycastHit& hit, float x, const Patch& patch, float load, float forwardSlip,
                      float sideSlip);

    WheelCollider& wheel_;
    PhysicsWorld& world_;
    Rigidbody& body_;
    btRigidBody& rigid_;
    const float dt_;
    const float r_;
    const float d_;
    const float inertia_;
    /// Spin sub-step, seconds.
    const float h_;
    Vector3 mount_;
    Vector3 up_;
    Vector3 forward_;
};

void WheelStep::Run() {
    PlaceMount();
    if (body_.IsKinematic()) {
        Hanging(false);
        return;
    }
    std::optional<RaycastHit> hit = CastSuspensionRay();
    wheel_.pendingImpulse_ = Vector3::Zero();
    wheel_.pendingGround_ = nullptr;
    if (!hit) {
        Hanging(true);
        return;
    }
    OnGround(*hit);
}

void WheelStep::PlaceMount() {
    Quaternion rotation;
    MountPose(wheel_, body_, mount_, rotation);
    up_ = rotation * Vector3::Up();
    wheel_.steerRotation_ = Quaternion::AngleAxis(wheel_.steerAngle_, up_);
    forward_ = wheel_.steerRotation_ * (rotation * Vector3::Forward());
    wheel_.rayOrigin_ = mount_ + up_ * r_;
    wheel_.rayEnd_ = mount_ - up_ * (d_ + r_);
}

std::optional<RaycastHit> WheelStep::CastSuspensionRay() const {
    PhysicsWorld::RayQuery query;
    query.origin = wheel_.rayOrigin_;
    query.direction = -up_;
    query.maxDistance = d_ + 2.0f * r_;
    query.mask = wheel_.layerMask_;
    query.hitTriggers = false;
    query.ignoreBody = &body_;
    return world_.RaycastClosest(query);
}

void WheelStep::Hanging(bool clearHit) {
    wheel_.grounded_ = false;
    if (clearHit) wheel_.hit_ = {};
    wheel_.compression_ = 0.0f;
    wheel_.centre_ = mount_ - up_ * d_;
    FreeSpin();
}

void WheelStep::FreeSpin() {
    for (int i = 0; i < WheelCollider::kSubSteps; ++i)
        wheel_.omega_ = Spin(wheel_.omega_, wheel_.motorTorque_, 0.0f, r_, wheel_.brakeTorque_,
                             wheel_.dampingRate_, inertia_, h_);
    wheel_.spinAngle_ = Mathf::Repeat(wheel_.spinAngle_ + wheel_.omega_ * dt_ * Mathf::kRad2Deg, 360.0f);
}

void WheelStep::OnGround(const RaycastHit& hit) {
    // Vehicles on wheels are never put to sleep: a parked car must still answer its throttle.
    if (rigid_.getActivationState() != DISABLE_DEACTIVATION)
        rigid_.forceActivationState(DISABLE_DEACTIVATION);

    const float x = std::clamp(d_ + 2.0f * r_ - hit.distance, 0.0f, d_);
    Vector3 groundVelocity;
    Rigidbody* groundBody = hit.rigidbody;
    if (groundBody) groundVelocity = groundBody->GetPointVelocity(hit.point);
    const Vector3 relative = body_.GetPointVelocity(hit.point) - groundVelocity;

    const float load = SuspensionLoad(x, hit.normal, relative);
    const Patch patch = PatchOf(hit.normal, relative);
    const float sideSlip = std::atan(patch.vy / std::max(std::fabs(patch.vx), WheelCollider::kMinSlipSpeed));
    const TyreImpulse tyre = TyreImpulses(patch, load, hit.point, sideSlip);

    // Applied once every wheel of the step has been worked out from the same body state.
    wheel_.pendingImpulse_ = up_ * (load * dt_) + patch.f * tyre.x + patch.s * tyre.y;
    wheel_.pendingGround_ = groundBody && !groundBody->IsKinematic() ? groundBody : nullptr;
    RecordGround(hit, x, patch, load, tyre.forwardSlip, sideSlip);
}

float WheelStep::SuspensionLoad(float x, const Vector3& normal, const Vector3& relative) const {
    // Preloaded by the sprung weight, so the wheel rests at the target position.
    const float g = PhysicsSettings().gravity.Magnitude();
    // Compression rate from the motion towards the ground surface, not along the (tilted) axis:
    // rolling forward on flat ground with a pitched body must not look like compressing.
    const float upAlongNormal = std::max(Vector3::Dot(up_, normal), 0.1f);
    const float compressionSpeed = -Vector3::Dot(relative, normal) / upAlongNormal;
    const float target = wheel_.spring_.targetPosition * d_;
    return std::max(0.0f, wheel_.sprungMass_ * g + wheel_.spring_.spring * (x - target) +
                              wheel_.spring_.damper * compressionSpeed);
}

WheelStep::Patch WheelStep::PatchOf(const Vector3& normal, const Vector3& relative) const {
    Patch patch;
    patch.f = (forward_ - normal * Vector3::Dot(normal, forward_)).Normalized();
    if (patch.f == Vector3::Zero()) patch.f = forward_;
    patch.s = Vector3::Cross(normal, patch.f).Normalized();
    patch.vx = Vector3::Dot(relative, patch.f);
    patch.vy = Vector3::Dot(relative, patch.s);
    return patch;
}

WheelStep::TyreImpulse WheelStep::TyreImpulses(Patch patch, float load, const Vector3& point,
                                               float sideSlip) {
    const bool linear = LinearFrictionOn;
    const float mass = body_.Mass();
    const float share = std::max(wheel_.sprungMass_ / std::max(mass, 1e-4f), 0.05f);
    const float denomX = rigid_.computeImpulseDenominator(ToBt(point), ToBt(patch.f));
    const float denomY = rigid_.computeImpulseDenominator(ToBt(point), ToBt(patch.s));
    const float massX = denomX > 0.0f ? share / denomX : 0.0f;
    const float massY = denomY > 0.0f ? share / denomY : 0.0f;
    // Patch mass along the rolling direction: the body's share and the wheel's spin in series.
    const float massPatch = massX > 0.0f ? 1.0f / (1.0f / massX + r_ * r_ / inertia_) : 0.0f;

    const float fy = -wheel_.sidewaysFriction_.Evaluate(sideSlip, linear) * load;
    const float fxMax = std::max(wheel_.forwardFriction_.Peak() * load, 1e-6f);
    const float fyMax = std::max(wheel_.sidewaysFriction_.Peak() * load, 1e-6f);

    TyreImpulse tyre;
    float& vx = patch.vx;
    for (int i = 0; i < WheelCollider::kSubSteps; ++i) {
        const float slipSpeed = vx - wheel_.omega_ * r_;
        tyre.forwardSlip = slipSpeed / std::max(std::fabs(vx), WheelCollider::kMinSlipSpeed);
        const float fx = -wheel_.forwardFriction_.Evaluate(tyre.forwardSlip, linear) * load;
        // Friction ellipse: the two directions share one grip budget.
        const float k = (fx / fxMax) * (fx / fxMax) + (fy / fyMax) * (fy / fyMax);
        const float scale = k > 1.0f ? 1.0f / std::sqrt(k) : 1.0f;
        float jx = fx * scale * h_;
        // No more than would stop the patch sliding this sub-step: stiff curves cannot jitter.
        const float capX = std::fabs(slipSpeed) * massPatch;
        jx = std::clamp(jx, -capX, capX);
        tyre.y += fy * scale * h_;
        wheel_.omega_ = Spin(wheel_.omega_, wheel_.motorTorque_, jx, r_, wheel_.brakeTorque_,
                             wheel_.dampingRate_, inertia_, h_);
        if (massX > 0.0f) vx += jx / massX;
        tyre.x += jx;
    }
    const float capY = std::fabs(patch.vy) * massY;
    tyre.y = std::clamp(tyre.y, -capY, capY);
    return tyre;
}

void WheelStep::RecordGround(const RaycastHit& hit, float x, const Patch& patch, float load,
                             float forwardSlip, float sideSlip) {
    wheel_.grounded_ = true;
    wheel_.compression_ = x;
    wheel_.centre_ = mount_ - up_ * (d_ - x);
    wheel_.spinAngle_ = Mathf::Repeat(wheel_.spinAngle_ + wheel_.omega_ * dt_ * Mathf::kRad2Deg, 360.0f);
    wheel_.hit_.collider = hit.collider;
    wheel_.hit_.point = hit.point;
    wheel_.hit_.normal = hit.normal;
    wheel_.hit_.forwardDir = patch.f;
    wheel_.hit_.sidewaysDir = patch.s;
    wheel_.hit_.force = load;
    wheel_.hit_.forwardSlip = forwardSlip;
    wheel_.hit_.sidewaysSlip = sideSlip;
}

void StepWheel(WheelCollider& wheel, PhysicsWorld& world, Rigidbody& body, float dt) {
    WheelStep(wheel, world, body, dt).Run();
}

void ApplyWheel(WheelCollider& wheel, Rigidbody& body) {
    if (!wheel.grounded_ || wheel.pendingImpulse_ == Vector3::Zero()) return;
    btRigidBody* rb = body.body_.get();
    btVector3 arm = ToBt(wheel.hit_.point) - rb->getCenterOfMassPosition();
    rb->applyImpulse(ToBt(wheel.pendingImpulse_), arm);
    body.EnforceConstraints();
    if (wheel.pendingGround_)
        wheel.pendingGround_->AddForceAtPosition(-wheel.pendingImpulse_, wheel.hit_.point,
                                                 ForceMode::Impulse);
    wheel.pendingImpulse_ = Vector3::Zero();
    wheel.pendingGround_ = nullptr;
}

}  // namespace tr
