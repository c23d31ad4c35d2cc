/*
 * Gives the bones of a skeleton rigid bodies with limited joints, and lets them either follow the
 * animation or drive the bones. Build makes the bodies and joints from the bones' current pose.
 * While not simulated, AfterAnimation records the bone poses; SetSimulated(true) moves the bodies
 * onto the bones and derives start velocities from a recent record. From then on AfterAnimation
 * copies the body poses back to the bones. The bodies are in the physics world only while the
 * component is both simulated and enabled.
 */
#include "platform/anim/Ragdoll.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Finite.h"
#include "platform/core/Log.h"
#include "platform/core/Profile.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace tr {
namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;
constexpr float kMaxAngularSpeed = 30.0f;  // radians per second
constexpr float kLimitBias = 0.6f;
constexpr int kJointIterations = 30;

// Searches depth first and does not test the root itself; if a name occurs twice, the first in
// that order wins.
Transform* FindBelow(const Transform& root, std::string_view name) {
    for (Transform* child : root.Children()) {
        if (child->GetObject().Name() == name) return child;
        if (Transform* found = FindBelow(*child, name)) return found;
    }
    return nullptr;
}

/// Swing (degrees) of a rotation away from its X axis, and its twist about X.
void SwingTwist(const btQuaternion& q, float& outSwing, float& outTwist) {
    btVector3 x = quatRotate(q, btVector3(1, 0, 0));
    // Rounding can push the component just past 1, where acos gives NaN, hence the clamp. A
    // quarter turn about Z takes X to Y, so x.x() is 0 and the swing is 90 degrees.
    outSwing = std::acos(std::clamp(static_cast<float>(x.x()), -1.0f, 1.0f)) * kRadToDeg;
    // The twist part of q about X: (x, 0, 0, w) normalised.
    float w = static_cast<float>(q.w());
    float tx = static_cast<float>(q.x());
    float twist = 2.0f * std::atan2(tx, w) * kRadToDeg;
    // q and -q are the same rotation but can give twists 360 degrees apart, so the result is
    // brought back to -180..180. A 30 degree twist stored with negative w gives -165 from atan2,
    // doubled -330, and here 30.
    if (twist > 180.0f) twist -= 360.0f;
    if (twist < -180.0f) twist += 360.0f;
    outTwist = twist;
}

}  // namespace

// One simulated bone. Members are destroyed in reverse order, so the joint goes before its body
// and the body before the shape it points to; keep the declaration order.
struct Ragdoll::Body {
    RagdollBone spec;
    Transform* bone = nullptr;
    int parent = -1;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btTypedConstraint> joint;
    /// The joint frames in the parent's and this body's space.
    btTransform frameInParent;
    btTransform frameInSelf;
    /// Bone pose at the last animated pass (world), for the start velocities.
    Vector3 recordedPosition;
    Quaternion recordedRotation;
    /// Last finite body pose, to fall back to.
    btTransform lastGood;

    // Offset from the bone's origin, at one end of the body, to the body's centre. It runs along
    // local Y, the axis on which Bullet's capsule lies.
    Vector3 HalfAlong() const { return {0.0f, spec.length * 0.5f, 0.0f}; }
    btTransform BodyFromBone() const {
        Vector3 position = bone->Position();
        Quaternion rotation = bone->Rotation();
        return ToBt(position + rotation * HalfAlong(), rotation);
    }
};

Ragdoll::Ragdoll() = default;

Ragdoll::~Ragdoll() { Clear(); }

// The world holds plain pointers to the bodies and joints, so they must leave it before bodies_
// frees them.
void Ragdoll::Clear() {
    RemoveFromWorld();
    bodies_.clear();
}

// Indices count the bodies Build kept, not the entries it was given: if entry 1 was left out,
// entry 2 is body 1. The index must be in range, here and in the other getters that take one.
const std::string& Ragdoll::BoneName(int index) const {
    return bodies_[static_cast<std::size_t>(index)]->spec.bone;
}

Transform* Ragdoll::BoneTransform(int index) const { return bodies_[static_cast<std::size_t>(index)]->bone; }

void Ragdoll::Build(const std::vector<RagdollBone>& bones) {
    bool wasSimulated = simulated_;
    SetSimulated(false);
    Clear();
    if (!world_) world_ = PhysicsWorld::Acquire();
    for (const RagdollBone& spec : bones) {
        auto body = std::make_unique<Body>();
        body->spec = spec;
        // Bullet treats a mass of 0 as a static body, which would hang in the air, so mass gets a
        // small floor like the sizes.
        body->spec.mass = std::max(spec.mass, 0.01f);
        body->spec.radius = std::max(spec.radius, 0.005f);
        body->spec.length = std::max(spec.length, 0.01f);
        body->bone = FindBelow(GetTransform(), spec.bone);
        if (!spec.parent.empty()) {
            // Only bodies already built are searched, so a parent must be listed before its
            // children, and leaving out a bone also leaves out those that name it as parent. A
            // parent's index is therefore lower than its child's, the order WriteBones needs.
            for (std::size_t i = 0; i < bodies_.size(); ++i)
                if (bodies_[i]->spec.bone == spec.parent) body->parent = static_cast<int>(i);
        }
        if (!body->bone || (!spec.parent.empty() && body->parent < 0)) {
            Log::Warningf("Ragdoll on {}: bone \"{}\" (parent \"{}\") left out", GetObject().Name(),
                          spec.bone, spec.parent);
            continue;
        }
        const RagdollBone& s = body->spec;
        // The capsule's height excludes its two round caps: length 0.4 and radius 0.05 give a
        // height of 0.3. At length 0.1 or less nothing would remain between the caps, so a sphere
        // is used.
        if (s.length > 2.0f * s.radius)
            body->shape = std::make_unique<btCapsuleShape>(s.radius, s.length - 2.0f * s.radius);
        else
            body->shape = std::make_unique<btSphereShape>(s.radius);
        btVector3 inertia(0, 0, 0);
        body->shape->calculateLocalInertia(s.mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(s.mass, nullptr, body->shape.get(), inertia);
        info.m_friction = 0.8f;
        info.m_rollingFriction = 0.05f;
        info.m_restitution = 0.05f;
        info.m_linearDamping = 0.05f;
        info.m_angularDamping = 0.6f;
        info.m_linearSleepingThreshold = 0.8f;
        info.m_angularSleepingThreshold = 1.0f;
        info.m_startWorldTransform = body->BodyFromBone();
        body->body = std::make_unique<btRigidBody>(info);
        // A body that moves further than this in one step is swept as a sphere, so that a fast
        // thin limb does not pass through a wall between steps. Radius 0.05 gives a threshold of
        // 0.01 and a swept radius of 0.045.
        body->body->setCcdMotionThreshold(s.radius * 0.2f);
        body->body->setCcdSweptSphereRadius(s.radius * 0.9f);
        body->lastGood = info.m_startWorldTransform;
        bodies_.push_back(std::move(body));
    }
    // The limbs pass through each other: at the switch they overlap where they meet.
    for (std::size_t i = 0; i < bodies_.size(); ++i)
        for (std::size_t j = i + 1; j < bodies_.size(); ++j) {
            // Each body keeps its own ignore list, so the pair is entered on both sides.
            bodies_[i]->body->setIgnoreCollisionCheck(bodies_[j]->body.get(), true);
            bodies_[j]->body->setIgnoreCollisionCheck(bodies_[i]->body.get(), true);
        }
    for (auto& body : bodies_) {
        if (body->parent < 0) continue;
        Body& parent = *bodies_[static_cast<std::size_t>(body->parent)];
        const RagdollBone& s = body->spec;
        btTransform self = body->body->getWorldTransform();
        btTransform other = parent.body->getWorldTransform();
        // The joint sits at the bone's origin. Cone-twist joints twist about their frame's X,
        // hinges turn about their frame's Z: both frames are turned so that axis runs along the
        // bone (cone-twist) or across it, along the bone's local X (hinge).
        btQuaternion axis = s.joint == RagdollJointKind::Hinge
                                ? btQuaternion(btVector3(0, 1, 0), -SIMD_HALF_PI)  // Z onto X
                                : btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI);  // X onto Y
        // The body's space starts at its centre, so the bone's origin lies half a length back
        // along Y.
        body->frameInSelf = btTransform(axis, btVector3(0, -s.length * 0.5f, 0));
        // The same frame expressed in the parent's space. Both frames coincide in the pose the
        // bones have during Build, so that pose is the zero from which the joint limits are
        // measured.
        body->frameInParent = other.inverse() * self * body->frameInSelf;
        if (s.joint == RagdollJointKind::Hinge) {
            auto hinge = std::make_unique<btHingeConstraint>(*parent.body, *body->body, body->frameInParent,
                                                             body->frameInSelf, false);
            hinge->setLimit(s.hingeMin * kDegToRad, s.hingeMax * kDegToRad, 0.9f, kLimitBias, 1.0f);
            body->joint = std::move(hinge);
        } else {
            auto cone = std::make_unique<btConeTwistConstraint>(*parent.body, *body->body,
                                                                body->frameInParent, body->frameInSelf);
            cone->setLimit(s.swingLimit * kDegToRad, s.swingLimit * kDegToRad, s.twistLimit * kDegToRad, 0.9f,
                           kLimitBias, 1.0f);
            body->joint = std::move(cone);
        }
        // note: the world's shared solver count is tuned for vehicles; chains of light limbs
        // need more passes to hold their limits under a heavy torso.
        body->joint->setOverrideNumSolverIterations(kJointIterations);
    }
    // Switching off at the top reset recordedFrame_, so this restart takes no velocities from the
    // bones.
    if (wasSimulated) SetSimulated(true);
}

// The bodies are placed before they enter the world. On a disabled component only the flag and the
// start state are set, and OnEnable adds the bodies later. Before the first Build there are no
// bodies, and Build then applies the flag.
void Ragdoll::SetSimulated(bool simulated) {
    if (simulated == simulated_) return;
    simulated_ = simulated;
    if (simulated) {
        StartFromBones();
        if (IsActiveAndEnabled()) AddToWorld();
    } else {
        RemoveFromWorld();
        // Forget the record, so that a later switch does not derive velocities from a pose
        // recorded before this simulation.
        recordedFrame_ = -1;
    }
}

void Ragdoll::StartFromBones() {
    float dt = Time::DeltaTime();
    // Velocities need a pose recorded in this frame or the one before, and a time step large
    // enough to divide by.
    bool fresh = recordedFrame_ >= 0 && Time::FrameCount() - recordedFrame_ <= 1 && dt > 1e-5f;
    for (auto& body : bodies_) {
        btTransform start = body->BodyFromBone();
        body->body->setWorldTransform(start);
        body->body->setInterpolationWorldTransform(start);
        body->lastGood = start;
        Vector3 velocity;
        Vector3 angular;
        if (fresh) {
            Vector3 now = FromBt(start.getOrigin());
            // Compares body centres, not bone origins, so a bone swinging about its own origin
            // also gets linear speed. A centre that moved 0.05 in 0.02 seconds starts at 2.5 per
            // second.
            Vector3 before = body->recordedPosition + body->recordedRotation * body->HalfAlong();
            velocity = Vector3::ClampMagnitude((now - before) / dt, maxSpeed);
            Quaternion delta = body->bone->Rotation() * Quaternion::Inverse(body->recordedRotation);
            float degrees = 0.0f;
            Vector3 axis;
            delta.ToAngleAxis(degrees, axis);
            // Take the short way round: 350 degrees becomes -10, which over 0.02 seconds is about
            // -8.7 radians per second instead of a spin cut off at the limit.
            if (degrees > 180.0f) degrees -= 360.0f;
            angular = Vector3::ClampMagnitude(axis * (degrees * kDegToRad / dt), kMaxAngularSpeed);
            if (!IsFinite(velocity) || !IsFinite(angular)) velocity = angular = Vector3::Zero();
        }
        body->body->setLinearVelocity(ToBt(velocity));
        body->body->setAngularVelocity(ToBt(angular));
        body->body->activate(true);
    }
}

// Layer 3 gives group bit 8. Group and mask are read only here, so a change of layer or
// ignoreLayers takes effect when the bodies are next added.
void Ragdoll::AddToWorld() {
    if (inWorld_ || !world_ || bodies_.empty()) return;
    int layer = GetObject().Layer();
    auto group = static_cast<int>(1u << layer);
    auto mask = static_cast<int>(Physics::CollisionMask(layer) & ~ignoreLayers);
    btDiscreteDynamicsWorld& dynamics = world_->Dynamics();
    for (auto& body : bodies_)
        dynamics.addRigidBody(body->body.get(), group, mask);
    for (auto& body : bodies_)
        if (body->joint) dynamics.addConstraint(body->joint.get(), true);
    inWorld_ = true;
}

void Ragdoll::RemoveFromWorld() {
    if (!inWorld_ || !world_) return;
    btDiscreteDynamicsWorld& dynamics = world_->Dynamics();
    // Joints leave first, so the world does not hold a joint whose bodies are already gone.
    for (auto& body : bodies_)
        if (body->joint) dynamics.removeConstraint(body->joint.get());
    for (auto& body : bodies_)
        dynamics.removeRigidBody(body->body.get());
    inWorld_ = false;
}

void Ragdoll::WriteBones() {
    for (auto& body : bodies_) {
        btRigidBody& rb = *body->body;
        // The bodies have no motion state to report their movement, so the pose is fetched here on
        // each pass.
        btTransform pose = rb.getWorldTransform();
        bool finite = IsFinite(FromBt(pose.getOrigin())) && IsFinite(FromBt(pose.getRotation())) &&
                      IsFinite(FromBt(rb.getLinearVelocity())) && IsFinite(FromBt(rb.getAngularVelocity()));
        if (!finite) {
            ++recoveries_;
            Log::Warningf("Ragdoll on {}: bone \"{}\" left the simulation; put back", GetObject().Name(),
                          body->spec.bone);
            // Both transforms are reset, as Bullet's interpolation would otherwise still start
            // from the broken pose. Zero velocity keeps the bad values out of the next step.
            rb.setWorldTransform(body->lastGood);
            rb.setInterpolationWorldTransform(body->lastGood);
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            pose = body->lastGood;
        }
        float speed = rb.getLinearVelocity().length();
        // Scaling keeps the direction: at a maxSpeed of 20, a speed of 40 is halved.
        if (speed > maxSpeed) rb.setLinearVelocity(rb.getLinearVelocity() * (maxSpeed / speed));
        float spin = rb.getAngularVelocity().length();
        if (spin > kMaxAngularSpeed)
            rb.setAngularVelocity(rb.getAngularVelocity() * (kMaxAngularSpeed / spin));
        body->lastGood = pose;
        Quaternion rotation = FromBt(pose.getRotation());
        Vector3 position = FromBt(pose.getOrigin()) - rotation * body->HalfAlong();
        // Parents come first, so a child written after its parent keeps its own pose.
        body->bone->SetPositionAndRotation(position, rotation);
    }
}

void Ragdoll::RecordBones() {
    for (auto& body : bodies_) {
        body->recordedPosition = body->bone->Position();
        body->recordedRotation = body->bone->Rotation();
    }
    recordedFrame_ = Time::FrameCount();
}

// Has to run after the animator has posed the bones: earlier, the animation would overwrite the
// simulated pose, and the record would miss the current one.
void Ragdoll::AfterAnimation(float /*deltaTime*/) {
    TR_PROFILE_SCOPE("Ragdoll");
    if (simulated_)
        WriteBones();
    else
        RecordBones();
}

Vector3 Ragdoll::BodyVelocity(int index) const {
    return FromBt(bodies_[static_cast<std::size_t>(index)]->body->getLinearVelocity());
}

Vector3 Ragdoll::BodyAngularVelocity(int index) const {
    return FromBt(bodies_[static_cast<std::size_t>(index)]->body->getAngularVelocity());
}

float Ragdoll::MaxBodySpeed() const {
    float fastest = 0.0f;
    for (const auto& body : bodies_)
        fastest = std::max(fastest, static_cast<float>(body->body->getLinearVelocity().length()));
    return fastest;
}

// A sleeping body counts as at rest whatever its velocity, and a ragdoll without bodies is at rest
// too.
bool Ragdoll::IsAtRest(float speed) const {
    return std::all_of(bodies_.begin(), bodies_.end(), [&](const auto& body) {
        return !body->body->isActive() || body->body->getLinearVelocity().length() < speed;
    });
}

// Degrees by which the joint is past its limits, 0 when within them or for a body without a
// parent. The frames coincide in the build pose, so `relative` is the turn since then.
float Ragdoll::JointLimitExcess(int index) const {
    const Body& body = *bodies_[static_cast<std::size_t>(index)];
    if (body.parent < 0 || !body.joint) return 0.0f;
    const Body& parent = *bodies_[static_cast<std::size_t>(body.parent)];
    btTransform a = parent.body->getWorldTransform() * body.frameInParent;
    btTransform b = body.body->getWorldTransform() * body.frameInSelf;
    btQuaternion relative = a.getRotation().inverse() * b.getRotation();
    const RagdollBone& s = body.spec;
    if (s.joint == RagdollJointKind::Hinge) {
        // Hinge: the angle about Z must lie in the range, and the axes stay together.
        btVector3 z = quatRotate(relative, btVector3(0, 0, 1));
        float offAxis = std::acos(std::clamp(static_cast<float>(z.z()), -1.0f, 1.0f)) * kRadToDeg;
        auto& hinge = static_cast<btHingeConstraint&>(*body.joint);
        float angle =
            hinge.getHingeAngle(parent.body->getWorldTransform(), body.body->getWorldTransform()) * kRadToDeg;
        // With a range of 0 to 120, an angle of 130 gives 10. The larger of this and the axis
        // drift is returned.
        float outside = std::max({0.0f, s.hingeMin - angle, angle - s.hingeMax});
        return std::max(outside, offAxis);
    }
    float swing = 0.0f;
    float twist = 0.0f;
    SwingTwist(relative, swing, twist);
    return std::max({0.0f, swing - s.swingLimit, std::abs(twist) - s.twistLimit});
}

void Ragdoll::OnEnable() {
    if (AnimationSystem* system = AnimationSystem::Current()) system->Add(*this);
    if (simulated_) AddToWorld();
}

// simulated_ stays set, so enabling again puts the bodies back with the state they had when they
// left.
void Ragdoll::OnDisable() {
    if (AnimationSystem* system = AnimationSystem::Current()) system->Remove(*this);
    RemoveFromWorld();
}

}  // namespace tr
