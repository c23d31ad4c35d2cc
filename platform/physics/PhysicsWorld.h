#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/ColliderList.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Engine.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace tr {

class Collider;
class Rigidbody;
class WheelCollider;
struct DebugLine;

/// The Bullet world behind one engine: it steps once per fixed step (no Bullet sub-steps), keeps
/// bodies and their objects in step, runs the wheels, and delivers trigger and collision notices
/// after the step. Colliders, bodies and wheels share it; it goes when the last of them goes.
class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The current engine's world, made on first use. Null without an engine.
    static std::shared_ptr<PhysicsWorld> Acquire();
    /// The current engine's world, or null when nothing physical exists.
    static PhysicsWorld* Current();

    void FixedStep(float fixedDeltaTime) override;
    void BeforeRender(float alpha) override;

    /// Physics steps run so far.
    std::int64_t StepCount() const { return stepCount_; }
    std::size_t BodyCount() const { return bodies_.size(); }
    /// Pairs in contact (triggers included) after the last step.
    std::size_t ContactPairCount() const { return contacts_.PairCount(); }

    /// Applies pending shape changes and reads every transform into the simulation.
    void SyncAll();

    struct RayQuery {
        Vector3 origin;
        Vector3 direction;
        float maxDistance = 0.0f;
        LayerMask mask = kDefaultRaycastLayers;
        bool hitTriggers = false;
        /// Body whose colliders the ray passes through (a wheel's own chassis).
        const Rigidbody* ignoreBody = nullptr;
    };
    std::optional<RaycastHit> RaycastClosest(const RayQuery& query);
    std::vector<RaycastHit> RaycastAll(const RayQuery& query);

    /// Debug lines of colliders within `radius` metres of `focus` (triangle shapes only near it),
    /// wheel rays and contact forces.
    void CollectDebugLines(std::vector<DebugLine>& out, const Vector3& focus, float radius,
                           std::size_t maxLines);

    // --- used by the components ---------------------------------------------------------------
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    /// Re-adds a body after its kinematic flag, shape or filter changed.
    void ReinsertBody(Rigidbody& body);
    void AttachCollider(Collider& collider);
    void DetachCollider(Collider& collider);
    void AddWheel(WheelCollider& wheel);
    void RemoveWheel(WheelCollider& wheel);
    /// Rebuilds a body's shape before the next step or ray (centre of mass or colliders changed).
    void MarkBodyDirty(Rigidbody& body);
    /// Reapplies a body's layer and collision switch.
    void RefreshBodyFilter(Rigidbody& body);
    /// Reapplies the collision matrix to every object.
    void RefreshFilters();
    btDiscreteDynamicsWorld& Dynamics() { return *dynamics_; }
    /// The collider a Bullet object and its compound child index stand for.
    Collider* ResolveCollider(const btCollisionObject* object, int childIndex) const;

private:
    /// Rebuilds changed body shapes and adds pending static colliders before a query.
    void FlushPendingShapes();
    struct Bullet;
    struct Contact;
    using Contacts = ContactTracker<Collider*>;
    using Pair = Contacts::Pair;

    /// Builds the body's shape anew and puts the body back where its transform is.
    void RebuildBodyShape(Rigidbody& body);
    void PlaceBodyAtTransform(Rigidbody& body);
    void ReinsertKeepingVelocity(Rigidbody& body);
    void SyncBodyFromTransform(Rigidbody& body, float dt);
    void SyncStandalone(Collider& collider);
    void ApplyFilter(btCollisionObject& object, int layer, bool collides);
    void StepWheels(float dt);
    void ComputeSprungMasses();
    void WriteBackPoses();
    void GatherAndDeliverNotices();
    /// Bullet's touching contact points after the step, by collider pair.
    std::map<Pair, Contact> GatherContacts() const;
    void DeliverNotices(const std::vector<Contacts::Notice>& notices,
                        const std::map<Pair, Contact>& touching);
    void DeliverCollisionEnter(Collider& self, Collider& other, const Contact& contact, bool flip);
    /// Asleep or static: Bullet does not test two such colliders against each other.
    static bool IsResting(const Collider& collider);
    void EndPairsOf(Collider& collider);
    void EndPairsOfBody(Rigidbody& body);
    void UpdateSolverSettings();
    /// Sweeps fast compound bodies from where they were to where the step put them.
    void SweepCompoundBodies(const std::vector<std::pair<Rigidbody*, Vector3>>& starts);

    Engine* engine_;
    std::unique_ptr<Bullet> bullet_;
    btDiscreteDynamicsWorld* dynamics_ = nullptr;
    std::vector<Rigidbody*> bodies_;
    ColliderList<Collider, &Collider::standaloneSlot_> standalone_;
    std::vector<WheelCollider*> wheels_;
    std::vector<Rigidbody*> dirtyBodies_;
    ColliderList<Collider, &Collider::pendingSlot_> pendingStandalone_;
    Contacts contacts_;
    std::int64_t stepCount_ = 0;
    bool stepping_ = false;
    std::uint64_t matrixVersion_ = 0;
};

}  // namespace tr
