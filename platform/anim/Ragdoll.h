#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace tr {

class PhysicsWorld;
class Transform;

enum class RagdollJointKind { ConeTwist, Hinge };

/// One bone of a ragdoll: a capsule along the bone's local +Y from its joint, and the joint that
/// ties it to its parent bone. Limits are measured from the pose the ragdoll was built in.
struct RagdollBone {
    std::string bone;
    /// Parent bone's name; empty for the root body (the pelvis).
    std::string parent;
    /// Kilograms (> 0).
    float mass = 5.0f;
    /// Capsule radius and bone length, metres.
    float radius = 0.06f;
    float length = 0.3f;
    RagdollJointKind joint = RagdollJointKind::ConeTwist;
    /// Cone half-angle and twist half-range, degrees (cone-twist joints).
    float swingLimit = 40.0f;
    float twistLimit = 20.0f;
    /// Bend range about the bone's local X axis, degrees (hinge joints).
    float hingeMin = -20.0f;
    float hingeMax = 90.0f;
};

/// A ragdoll over bones below its object: each bone a Bullet body, joined to its parent by a
/// cone-twist or hinge joint with limits. Animated, the bodies stay out of the world and the
/// ragdoll only watches how the bones move; simulated, the bodies start where the bones are with
/// the bones' velocities (no jump) and the bones follow the bodies after every physics step.
/// Bodies collide with what their object's layer collides with, except each other and
/// `ignoreLayers`.
class Ragdoll : public Component {
public:
    Ragdoll();
    ~Ragdoll() override;

    /// Builds the bodies and joints from the bones' current pose (parents listed before
    /// children). A bone that cannot be found, or a parent named after its child, is logged
    /// and left out together with its children.
    void Build(const std::vector<RagdollBone>& bones);
    /// Layers the bodies pass through (bit per layer), besides each other.
    std::uint32_t ignoreLayers = 0;
    /// Speed cap of every body, m/s: a body faster than this is slowed to it.
    float maxSpeed = 60.0f;

    void SetSimulated(bool simulated);
    bool IsSimulated() const { return simulated_; }

    int BodyCount() const { return static_cast<int>(bodies_.size()); }
    const std::string& BoneName(int index) const;
    Transform* BoneTransform(int index) const;
    Vector3 BodyVelocity(int index) const;
    Vector3 BodyAngularVelocity(int index) const;
    /// Highest body speed now, m/s.
    float MaxBodySpeed() const;
    /// True when every body is asleep or slower than `speed` m/s.
    bool IsAtRest(float speed = 0.2f) const;
    /// How far a joint is past its limit now, degrees (0 within it; the root body has none).
    float JointLimitExcess(int index) const;
    /// Bodies put back after a non-finite pose or velocity (should stay 0).
    int Recoveries() const { return recoveries_; }

    /// Called by the animation pass after the animators.
    void AfterAnimation(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Body;
    void AddToWorld();
    void RemoveFromWorld();
    void StartFromBones();
    void WriteBones();
    void RecordBones();
    void Clear();

    std::shared_ptr<PhysicsWorld> world_;
    std::vector<std::unique_ptr<Body>> bodies_;
    bool simulated_ = false;
    bool inWorld_ = false;
    int recoveries_ = 0;
    std::int64_t recordedFrame_ = -1;
};

}  // namespace tr
