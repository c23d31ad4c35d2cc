/*
 * Ties one component to one Bullet body. Settings are kept in members, and many reach Bullet only
 * while the body is in the world, so the members must hold enough to set the body up again on
 * insertion. Bullet places a body by its centre of mass while callers think in object origins, so
 * poses cross over through PoseFromBody and SetBodyPose, which undo each other. Freezes take two
 * steps: ApplyMassProperties stops new motion on a frozen axis, and EnforceConstraints removes
 * motion already there. Forces, torques and Sleep do nothing outside the world or on a kinematic
 * body.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"

// Notes on what Bullet allows:
// - Rotation freezes act about the body's own axes: the frozen axis gets zero inertia (Bullet
//   stores a zero inverse, so no torque or contact turns it) and that part of the angular velocity
//   is zeroed whenever it is set and after each step. setAngularFactor is not used: it works in
//   world axes and would lock the wrong axis once the body has turned.
// - Max depenetration velocity: Bullet resolves overlaps with one global split-impulse pass, which
//   moves bodies apart without adding real velocity; the per-body value is kept for the callers
//   but Bullet has no per-body limit to give it to.
// - Solver iterations: Bullet's solver runs one iteration count for the whole world; the world
//   runs the highest count any of its bodies asks for (at least Physics::DefaultSolverIterations).
//   Velocity iterations are kept but not used (Bullet's solver has one pass).

namespace tr {

Rigidbody::Rigidbody()
    : maxDepenetrationVelocity_(Physics::DefaultMaxDepenetrationVelocity()),
      solverIterations_(Physics::DefaultSolverIterations()) {
    world_ = PhysicsWorld::Acquire();
    // Stands in as the shape while there are no colliders, since the body is constructed before
    // any are known.
    emptyShape_ = std::make_unique<btCompoundShape>(false, 0);
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, emptyShape_.get(), btVector3(1, 1, 1));
    body_ = std::make_unique<btRigidBody>(info);
    // The pointer and the index tag let code that is handed a bare Bullet object get back to this
    // component, so the component must not change address while the body exists.
    body_->setUserPointer(this);
    body_->setUserIndex(kUserBody);
    // why: Bullet's default thresholds (0.8 m/s, 1 rad/s) would freeze slowly rolling bodies.
    body_->setSleepingThresholds(0.1f, 0.1f);
    // Bullet turns this flag on by default. Without it, spin is integrated with no gyroscopic
    // torque.
    body_->setFlags(body_->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    ApplyDamping();
}

Rigidbody::~Rigidbody() {
    if (world_ && inWorld_) world_->RemoveBody(*this);
    // Catches a body that Bullet still lists although inWorld_ is false; the world would otherwise
    // keep a pointer to freed memory.
    if (world_ && body_ && body_->isInWorld()) world_->Dynamics().removeRigidBody(body_.get());
    // Members are destroyed in reverse order, which would free compound_ and emptyShape_ before
    // the body that points at them. The reset makes the body go first.
    body_.reset();
}

void Rigidbody::Awake() {}

void Rigidbody::OnEnable() {
    if (world_) world_->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

// --- properties --------------------------------------------------------------------------------

void Rigidbody::SetMass(float kilograms) {
    // The floor matters because Bullet reads a mass of 0 as immovable. So 0 or -5 becomes 0.0001,
    // while NaN or infinity becomes 1.
    mass_ = std::isfinite(kilograms) ? std::max(kilograms, 1e-4f) : 1.0f;
    if (inWorld_) ApplyMassProperties();
}

void Rigidbody::SetCenterOfMass(const Vector3& localPoint) {
    if (localPoint == centerOfMass_) return;
    // The body's origin is its centre of mass: keep the object where it is.
    Vector3 position;
    Quaternion rotation;
    // Must be read before centerOfMass_ changes, because PoseFromBody subtracts the old offset and
    // SetBodyPose adds the new one. With no rotation, going from (0, 0, 0) to (0, 1, 0) lifts the
    // Bullet origin by 1 m and leaves the object where it was.
    if (inWorld_) PoseFromBody(position, rotation);
    centerOfMass_ = localPoint;
    if (inWorld_ && world_) {
        SetBodyPose(position, rotation, true);
        world_->MarkBodyDirty(*this);
    }
}

Vector3 Rigidbody::InertiaTensor() const {
    // inertia_ is held per kilogram, so a mass change needs no new shape calculation. With
    // inertia_ (1, 1, 1), mass 2 and X frozen, the result is (0, 2, 2).
    Vector3 inertia = inertia_ * mass_;
    if (constraints_ & kFreezeRotationX) inertia.x = 0.0f;
    if (constraints_ & kFreezeRotationY) inertia.y = 0.0f;
    if (constraints_ & kFreezeRotationZ) inertia.z = 0.0f;
    return inertia;
}

Vector3 Rigidbody::WorldCenterOfMass() const { return FromBt(body_->getWorldTransform().getOrigin()); }

Vector3 Rigidbody::Velocity() const { return inWorld_ ? FromBt(body_->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const Vector3& velocity) {
    // Kept even when the body cannot take it now: Velocity() returns this copy while the body is
    // outside the world.
    velocity_ = velocity;
    if (!inWorld_ || isKinematic_) return;
    body_->setLinearVelocity(ToBt(velocity));
    EnforceConstraints();
    // A zero velocity does not wake the body, so stopping one that already sleeps leaves it
    // asleep.
    if (velocity != Vector3::Zero()) body_->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const {
    return inWorld_ ? FromBt(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
    angularVelocity_ = angularVelocity;
    if (!inWorld_ || isKinematic_) return;
    body_->setAngularVelocity(ToBt(angularVelocity));
    EnforceConstraints();
    if (angularVelocity != Vector3::Zero()) body_->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    // Bullet wants the offset from the centre of mass, in world axes, and adds spin cross offset
    // to the linear velocity. At 2 rad/s, a point 3 m from the axis moves at 6 m/s relative to the
    // centre.
    btVector3 relative = ToBt(worldPoint) - body_->getWorldTransform().getOrigin();
    return FromBt(body_->getVelocityInLocalPoint(relative));
}

void Rigidbody::SetDrag(float drag) {
    drag_ = std::isfinite(drag) ? std::max(0.0f, drag) : 0.0f;
    ApplyDamping();
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::isfinite(drag) ? std::max(0.0f, drag) : 0.0f;
    ApplyDamping();
}

void Rigidbody::ApplyDamping() {
    // why: Bullet scales velocity by (1 - d)^dt each step; d = 1 - e^-k gives e^(-k·dt).
    body_->setDamping(1.0f - std::exp(-drag_), 1.0f - std::exp(-angularDrag_));
}

void Rigidbody::SetUseGravity(bool use) {
    if (useGravity_ == use) return;
    useGravity_ = use;
    ApplyGravityFlag();
    // A sleeping body gets no gravity from Bullet, so it would hang in place unless woken. Turning
    // gravity off needs no wake.
    if (inWorld_ && use) body_->activate(true);
}

void Rigidbody::ApplyGravityFlag() {
    if (useGravity_ && !isKinematic_) {
        // The flag and the value go together: while the flag is clear, Bullet overwrites the
        // body's gravity with the world's on insertion, and setting it makes the zero below last.
        body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(ToBt(PhysicsSettings().gravity));
    } else {
        body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    if (!inWorld_ || !world_) return;
    // The object's current pose is where the body continues from.
    world_->ReinsertBody(*this);
    if (kinematic) {
        velocity_ = Vector3::Zero();
        angularVelocity_ = Vector3::Zero();
    }
}

void Rigidbody::SetInterpolate(bool interpolate) {
    if (interpolate_ == interpolate) return;
    interpolate_ = interpolate;
    if (inWorld_) {
        PoseFromBody(currentPosition_, currentRotation_);
        // Both ends of the blend start at the present pose, so the first interpolated frame cannot
        // slide in from a stale one.
        previousPosition_ = currentPosition_;
        previousRotation_ = currentRotation_;
        hasPreviousPose_ = true;
    }
}

void Rigidbody::SetConstraints(std::uint32_t constraints) {
    constraints_ = constraints & kFreezeAll;
    if (!inWorld_) return;
    // Zero inertia and linear factors only block later changes; the EnforceConstraints call after
    // it removes the velocity the body already has along the newly frozen axes.
    ApplyMassProperties();
    EnforceConstraints();
    body_->activate(true);
}

void Rigidbody::SetDetectCollisions(bool detect) {
    if (detectCollisions_ == detect) return;
    detectCollisions_ = detect;
    if (inWorld_ && world_) world_->RefreshBodyFilter(*this);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    if (collisionMode_ == mode) return;
    collisionMode_ = mode;
    if (inWorld_ && world_) world_->MarkBodyDirty(*this);
}

void Rigidbody::SetMaxDepenetrationVelocity(float metresPerSecond) {
    // An unusable value is ignored and the previous limit stays, unlike SetMass and SetDrag, which
    // fall back to a fixed number.
    if (std::isfinite(metresPerSecond) && metresPerSecond > 0.0f) maxDepenetrationVelocity_ = metresPerSecond;
}

void Rigidbody::SetSolverIterations(int iterations) { solverIterations_ = std::clamp(iterations, 1, 255); }

void Rigidbody::SetSolverVelocityIterations(int iterations) {
    solverVelocityIterations_ = std::clamp(iterations, 1, 255);
}

void Rigidbody::ApplyMassProperties() {
    if (isKinematic_) {
        // why: a kinematic body must look immovable to the solver, or it yields to what it pushes.
        body_->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        body_->setMassProps(mass_, ToBt(InertiaTensor()));
    }
    // The linear factor works in world axes, so position freezes hold along world X, Y and Z,
    // whereas rotation freezes follow the body.
    body_->setLinearFactor(btVector3((constraints_ & kFreezePositionX) ? 0.0f : 1.0f,
                                     (constraints_ & kFreezePositionY) ? 0.0f : 1.0f,
                                     (constraints_ & kFreezePositionZ) ? 0.0f : 1.0f));
    // setMassProps changes only the local inverse inertia; this derives the world-space one that
    // the solver uses.
    body_->updateInertiaTensor();
    // Has to follow setMassProps: Bullet stores gravity as a force, mass times acceleration, and
    // setGravity skips that product while the inverse mass is zero.
    ApplyGravityFlag();
}

void Rigidbody::ApplyFlags() {
    int flags = body_->getCollisionFlags();
    if (isKinematic_) {
        body_->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body_->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body_->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // Forced, because the plain setter refuses to leave DISABLE_DEACTIVATION, and a body that
        // was kinematic would then never sleep. The zeroed timer restarts the wait for sleep.
        body_->forceActivationState(ACTIVE_TAG);
        body_->setDeactivationTime(0.0f);
    }
}

void Rigidbody::EnforceConstraints() {
    if (isKinematic_ || !body_) return;
    if (constraints_ & kFreezeRotation) {
        btQuaternion q = body_->getWorldTransform().getRotation();
        // The spin is turned into body axes, cleared there and turned back. For a body yawed 90
        // degrees, its X axis lies along world Z, so freezing X removes spin about world Z and
        // keeps spin about world X.
        btVector3 local = quatRotate(q.inverse(), body_->getAngularVelocity());
        if (constraints_ & kFreezeRotationX) local.setX(0);
        if (constraints_ & kFreezeRotationY) local.setY(0);
        if (constraints_ & kFreezeRotationZ) local.setZ(0);
        body_->setAngularVelocity(quatRotate(q, local));
    }
    if (constraints_ & kFreezePosition) {
        btVector3 v = body_->getLinearVelocity();
        if (constraints_ & kFreezePositionX) v.setX(0);
        if (constraints_ & kFreezePositionY) v.setY(0);
        if (constraints_ & kFreezePositionZ) v.setZ(0);
        body_->setLinearVelocity(v);
    }
}

// --- pose --------------------------------------------------------------------------------------

void Rigidbody::PoseFromBody(Vector3& position, Quaternion& rotation) const {
    const btTransform& t = body_->getWorldTransform();
    rotation = FromBt(t.getRotation()).Normalized();
    // The offset is turned with the body before it is subtracted. Unrotated, with the centre of
    // mass at (0, 1, 0) and the Bullet origin at (0, 5, 0), the object is at (0, 4, 0).
    position = FromBt(t.getOrigin()) - rotation * centerOfMass_;
}

void Rigidbody::SetBodyPose(const Vector3& position, const Quaternion& rotation, bool resetInterpolation) {
    Quaternion q = rotation.Normalized();
    btTransform t = ToBt(position + q * centerOfMass_, q);
    body_->setWorldTransform(t);
    if (resetInterpolation) {
        // Bullet derives a kinematic body's velocity from the gap between this transform and the
        // current one. Left behind, a 10 m teleport in a 0.02 s step would count as 500 m/s and
        // fling whatever it touches.
        body_->setInterpolationWorldTransform(t);
        if (isKinematic_) {
            body_->setInterpolationLinearVelocity(btVector3(0, 0, 0));
            body_->setInterpolationAngularVelocity(btVector3(0, 0, 0));
        }
    }
    // Refreshes the broadphase box at once, so queries made before the next step find the body at
    // its new place.
    if (world_ && inWorld_ && body_->isInWorld()) world_->Dynamics().updateSingleAabb(body_.get());
}

Vector3 Rigidbody::Position() const {
    if (!inWorld_) return GetTransform().Position();
    Vector3 p;
    Quaternion q;
    PoseFromBody(p, q);
    return p;
}

Quaternion Rigidbody::Rotation() const {
    if (!inWorld_) return GetTransform().Rotation();
    Vector3 p;
    Quaternion q;
    PoseFromBody(p, q);
    return q;
}

void Rigidbody::SetPosition(const Vector3& position) {
    Quaternion rotation = Rotation();
    Transform& transform = GetTransform();
    transform.SetPosition(position);
    if (!inWorld_) return;
    SetBodyPose(position, rotation, true);
    currentPosition_ = previousPosition_ = position;
    // A target still waiting from MovePosition would otherwise undo this teleport at the next
    // step.
    movePosition_.reset();
    syncedVersion_ = ~0ull;  // re-read at the next step (same pose, no jump)
    body_->activate(true);
}

void Rigidbody::SetRotation(const Quaternion& rotation) {
    Vector3 position = Position();
    GetTransform().SetRotation(rotation);
    if (!inWorld_) return;
    // The object's origin stays put and the centre of mass swings around it: with an offset of (0,
    // 1, 0), a half turn about X takes it from 1 m above the origin to 1 m below.
    SetBodyPose(position, rotation, true);
    currentRotation_ = previousRotation_ = rotation.Normalized();
    moveRotation_.reset();
    syncedVersion_ = ~0ull;
    body_->activate(true);
}

// Only records the target, so a second call before the step replaces the first.
void Rigidbody::MovePosition(const Vector3& position) { movePosition_ = position; }

void Rigidbody::MoveRotation(const Quaternion& rotation) { moveRotation_ = rotation.Normalized(); }

// --- forces ------------------------------------------------------------------------------------

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!inWorld_ || isKinematic_) return;
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass, so multiplying first cancels it: at 2 kg, an acceleration of
            // 3 becomes a force of 6 and again 3 m/s². Forces gather until the step, while
            // impulses change the velocity at once.
            body_->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body_->applyCentralImpulse(f * mass_);
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) {
    AddForce(Rotation() * localForce, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    if (!inWorld_ || isKinematic_) return;
    btVector3 f = ToBt(force);
    btVector3 relative = ToBt(worldPoint) - body_->getWorldTransform().getOrigin();
    switch (mode) {
        case ForceMode::Force:
            body_->applyForce(f, relative);
            break;
        case ForceMode::Acceleration:
            // The scaled force also produces the torque, so the spin still depends on the inertia.
            body_->applyForce(f * mass_, relative);
            break;
        case ForceMode::Impulse:
            body_->applyImpulse(f, relative);
            break;
        case ForceMode::VelocityChange:
            body_->applyImpulse(f * mass_, relative);
            break;
    }
    body_->activate(true);
    EnforceConstraints();
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!inWorld_ || isKinematic_) return;
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(t);
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(t);
            break;
        case ForceMode::Acceleration:
            // Bypasses the inertia and adds one step's worth of spin right away: 10 rad/s² over a
            // 0.02 s step adds 0.2 rad/s. Zero inertia cannot stop a direct write, hence the
            // EnforceConstraints below.
            body_->setAngularVelocity(body_->getAngularVelocity() + t * Time::FixedDeltaTime());
            break;
        case ForceMode::VelocityChange:
            body_->setAngularVelocity(body_->getAngularVelocity() + t);
            break;
    }
    EnforceConstraints();
    body_->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& localTorque, ForceMode mode) {
    AddTorque(Rotation() * localTorque, mode);
}

// --- sleep -------------------------------------------------------------------------------------

bool Rigidbody::IsSleeping() const { return inWorld_ && body_->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::Sleep() {
    if (!inWorld_ || isKinematic_) return;
    // Cleared first, so that the body does not resume its old motion when something wakes it.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (inWorld_) body_->activate(true);
}

}  // namespace tr
