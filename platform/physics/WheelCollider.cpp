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

void StepWheel(WheelCollider& wheel, PhysicsWorld& world, Rigidbody& body, float dt) {
    const float r = wheel.radius_;
    const float d = wheel.suspensionDistance_;
    const float inertia = 0.5f * wheel.mass_ * r * r;
    const float h = dt / static_cast<float>(WheelCollider::kSubSteps);
    btRigidBody* rb = body.body_.get();

    Vector3 mount;
    Quaternion rotation;
    MountPose(wheel, body, mount, rotation);
    Vector3 up = rotation * Vector3::Up();
    wheel.steerRotation_ = Quaternion::AngleAxis(wheel.steerAngle_, up);
    Vector3 forward = wheel.steerRotation_ * (rotation * Vector3::Forward());

    wheel.rayOrigin_ = mount + up * r;
    wheel.rayEnd_ = mount - up * (d + r);
    auto freeSpin = [&] {
        for (int i = 0; i < WheelCollider::kSubSteps; ++i)
            wheel.omega_ = Spin(wheel.omega_, wheel.motorTorque_, 0.0f, r, wheel.brakeTorque_,
                                wheel.dampingRate_, inertia, h);
        wheel.spinAngle_ = Mathf::Repeat(wheel.spinAngle_ + wheel.omega_ * dt * Mathf::kRad2Deg, 360.0f);
    };

    if (body.IsKinematic()) {
        wheel.grounded_ = false;
        wheel.compression_ = 0.0f;
        wheel.centre_ = mount - up * d;
        freeSpin();
        return;
    }

    PhysicsWorld::RayQuery query;
    query.origin = wheel.rayOrigin_;
    query.direction = -up;
    query.maxDistance = d + 2.0f * r;
    query.mask = wheel.layerMask_;
    query.hitTriggers = false;
    query.ignoreBody = &body;
    std::optional<RaycastHit> hit = world.RaycastClosest(query);
    wheel.pendingImpulse_ = Vector3::Zero();
    wheel.pendingGround_ = nullptr;
    if (!hit) {
        wheel.grounded_ = false;
        wheel.hit_ = {};
        wheel.compression_ = 0.0f;
        wheel.centre_ = mount - up * d;
        freeSpin();
        return;
    }

    // Vehicles on wheels are never put to sleep: a parked car must still answer its throttle.
    if (rb->getActivationState() != DISABLE_DEACTIVATION) rb->forceActivationState(DISABLE_DEACTIVATION);

    const float x = std::clamp(d + 2.0f * r - hit->distance, 0.0f, d);
    const Vector3 n = hit->normal;
    const Vector3 point = hit->point;
    Vector3 groundVelocity;
    Rigidbody* groundBody = hit->rigidbody;
    if (groundBody) groundVelocity = groundBody->GetPointVelocity(point);
    const Vector3 relative = body.GetPointVelocity(point) - groundVelocity;

    // Suspension: preloaded by the sprung weight, so the wheel rests at the target position.
    const float g = PhysicsSettings().gravity.Magnitude();
    // Compression rate from the motion towards the ground surface, not along the (tilted) axis:
    // rolling forward on flat ground with a pitched body must not look like compressing.
    const float upAlongNormal = std::max(Vector3::Dot(up, n), 0.1f);
    const float compressionSpeed = -Vector3::Dot(relative, n) / upAlongNormal;
    const float target = wheel.spring_.targetPosition * d;
    const float load = std::max(0.0f, wheel.sprungMass_ * g + wheel.spring_.spring * (x - target) +
                                          wheel.spring_.damper * compressionSpeed);

    // Tyre frame in the contact plane.
    Vector3 f = (forward - n * Vector3::Dot(n, forward)).Normalized();
    if (f == Vector3::Zero()) f = forward;
    Vector3 s = Vector3::Cross(n, f).Normalized();
    float vx = Vector3::Dot(relative, f);
    const float vy = Vector3::Dot(relative, s);

    const bool linear = LinearFrictionOn;
    const float mass = body.Mass();
    const float share = std::max(wheel.sprungMass_ / std::max(mass, 1e-4f), 0.05f);
    const float denomX = rb->computeImpulseDenominator(ToBt(point), ToBt(f));
    const float denomY = rb->computeImpulseDenominator(ToBt(point), ToBt(s));
    const float massX = denomX > 0.0f ? share / denomX : 0.0f;
    const float massY = denomY > 0.0f ? share / denomY : 0.0f;
    // Patch mass along the rolling direction: the body's share and the wheel's spin in series.
    const float massPatch = massX > 0.0f ? 1.0f / (1.0f / massX + r * r / inertia) : 0.0f;

    const float sideSlip = std::atan(vy / std::max(std::fabs(vx), WheelCollider::kMinSlipSpeed));
    const float fy = -wheel.sidewaysFriction_.Evaluate(sideSlip, linear) * load;
    const float fxMax = std::max(wheel.forwardFriction_.Peak() * load, 1e-6f);
    const float fyMax = std::max(wheel.sidewaysFriction_.Peak() * load, 1e-6f);

    float impulseX = 0.0f;
    float impulseY = 0.0f;
    float forwardSlip = 0.0f;
    for (int i = 0; i < WheelCollider::kSubSteps; ++i) {
        const float slipSpeed = vx - wheel.omega_ * r;
        forwardSlip = slipSpeed / std::max(std::fabs(vx), WheelCollider::kMinSlipSpeed);
        const float fx = -wheel.forwardFriction_.Evaluate(forwardSlip, linear) * load;
        // Friction ellipse: the two directions share one grip budget.
        const float k = (fx / fxMax) * (fx / fxMax) + (fy / fyMax) * (fy / fyMax);
        const float scale = k > 1.0f ? 1.0f / std::sqrt(k) : 1.0f;
        float jx = fx * scale * h;
        // No more than would stop the patch sliding this sub-step: stiff curves cannot jitter.
        const float capX = std::fabs(slipSpeed) * massPatch;
        jx = std::clamp(jx, -capX, capX);
        impulseY += fy * scale * h;
        wheel.omega_ =
            Spin(wheel.omega_, wheel.motorTorque_, jx, r, wheel.brakeTorque_, wheel.dampingRate_, inertia, h);
        if (massX > 0.0f) vx += jx / massX;
        impulseX += jx;
    }
    const float capY = std::fabs(vy) * massY;
    impulseY = std::clamp(impulseY, -capY, capY);

    // Applied once every wheel of the step has been worked out from the same body state.
    wheel.pendingImpulse_ = up * (load * dt) + f * impulseX + s * impulseY;
    wheel.pendingGround_ = groundBody && !groundBody->IsKinematic() ? groundBody : nullptr;

    wheel.grounded_ = true;
    wheel.compression_ = x;
    wheel.centre_ = mount - up * (d - x);
    wheel.spinAngle_ = Mathf::Repeat(wheel.spinAngle_ + wheel.omega_ * dt * Mathf::kRad2Deg, 360.0f);
    wheel.hit_.collider = hit->collider;
    wheel.hit_.point = point;
    wheel.hit_.normal = n;
    wheel.hit_.forwardDir = f;
    wheel.hit_.sidewaysDir = s;
    wheel.hit_.force = load;
    wheel.hit_.forwardSlip = forwardSlip;
    wheel.hit_.sidewaysSlip = sideSlip;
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
