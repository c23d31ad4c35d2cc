/*
 * Owns the Bullet world and keeps it in line with scene objects in both directions. Each FixedStep
 * copies settings, shapes and transforms into Bullet, steps wheels and simulation, writes body
 * poses back to transforms, and then delivers contact notices. A non-trigger collider below an
 * active body becomes part of that body's shape; any other collider gets its own Bullet object.
 * Pose versions, compared through ChainVersion, tell the game's moves apart from the world's own
 * writes. Shape changes are queued in dirtyBodies_ and pendingStandalone_, which the next step or
 * ray flushes.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Profile.h"
#include "platform/core/Time.h"
#include "platform/physics/BodyShapeBuilder.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsQueries.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/SceneObject.h"

namespace tr {

// Implemented in WheelCollider.cpp and PhysicsDebugDraw.cpp.
void StepWheel(WheelCollider& wheel, PhysicsWorld& world, Rigidbody& body, float dt);
void ComputeSprungMassesFor(Rigidbody& body, const std::vector<WheelCollider*>& wheels);
void ApplyWheel(WheelCollider& wheel, Rigidbody& body);

namespace {

/// The engine's world as handed out by Acquire: colliders, bodies and wheels own it, so the slot
/// only watches it. The raw pointer spares Current() a lock.
struct WorldSlot {
    // Weak, so that the world dies with its last owner; the next Acquire then builds a new one.
    std::weak_ptr<PhysicsWorld> world;
    PhysicsWorld* raw = nullptr;
};
EngineLocal<WorldSlot> CurrentWorld;

/// Contacts closer than this count as touching, metres.
constexpr float kContactEpsilon = 0.005f;

/// Sum of the pose versions from `transform` up to the root: any change of this transform or of
/// an ancestor changes it.
std::uint64_t ChainVersion(const Transform& transform) {
    // Adding 1 per level makes depth count as well: a transform at version 3 sums to 4, and
    // gaining a parent at version 0 makes it 5.
    std::uint64_t sum = 0;
    for (const Transform* at = &transform; at; at = at->Parent())
        sum += at->Version() + 1;
    return sum;
}

/// Bodies that only move under game control (kinematic) and static objects do not collide with
/// each other unless one of them is a trigger.
struct FilterCallback : btOverlapFilterCallback {
    // An installed overlap filter replaces Bullet's default group and mask test, so both
    // directions are checked here first. Group 0, used for bodies with collisions switched off,
    // fails against everything.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0) return false;
        if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) return false;
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject())
            return IsTriggerObject(a) || IsTriggerObject(b);
        return true;
    }
};

// Bullet calls this for contacts where an object carries CF_CUSTOM_MATERIAL_CALLBACK, which
// SyncStandalone sets on triangle meshes.
bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int /*partId0*/,
                  int /*index0*/, const btCollisionObjectWrapper* wrap1, int partId1, int index1) {
    // why: smooths the bumps a body gets when it slides over the shared edges of mesh triangles.
    if (wrap1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(point, wrap1, wrap0, partId1, index1);
    return true;
}

// Calls a hook on each live, enabled component of one object. Handles are gathered before the
// first call, because a hook may add or destroy components and would invalidate a direct walk.
// Each handle is looked up again just before use. Exceptions are logged per component, so one
// failing hook does not keep the notice from the rest.
void DeliverTo(SceneObject& object, const char* hookName, const std::function<void(Component&)>& hook) {
    std::vector<Handle<Component>> receivers;
    for (const auto& component : object.Components())
        receivers.emplace_back(component.get());
    for (auto& handle : receivers) {
        Component* component = handle.Get();
        if (!component || component->IsDestroying() || !component->IsActiveAndEnabled()) continue;
        try {
            hook(*component);
        } catch (const std::exception& error) {
            Log::Exception(fmt::format("{}.{} on '{}' threw: {}", component->TypeName(), hookName,
                                       object.Name(), error.what()));
        } catch (...) {
            Log::Exception(fmt::format("{}.{} on '{}' threw an unknown exception", component->TypeName(),
                                       hookName, object.Name()));
        }
    }
}

/// The objects that hear about a collider's contacts: its own, and its body's when different.
std::vector<SceneObject*> Receivers(Collider& collider) {
    // The collider's own object comes first. A collider on the same object as its body yields a
    // single entry, so that object is not told twice.
    std::vector<SceneObject*> objects{&collider.GetObject()};
    if (Rigidbody* body = collider.AttachedRigidbody(); body && &body->GetObject() != &collider.GetObject())
        objects.push_back(&body->GetObject());
    return objects;
}

/// `self`'s objects hear that `other` entered or left (trigger notices go to both sides).
void SendTriggerNotice(Collider& self, Collider& other, bool enter) {
    const char* name = enter ? "OnTriggerEnter" : "OnTriggerExit";
    for (SceneObject* object : Receivers(self))
        DeliverTo(*object, name, [&](Component& c) {
            if (enter)
                c.OnTriggerEnter(other);
            else
                c.OnTriggerExit(other);
        });
}

}  // namespace

// Member order matters: the dispatcher takes the address of `config`, and `world` is declared last
// so that it is destroyed first, while the parts it points to still exist.
struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    FilterCallback filter;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
};

// What one pair of touching colliders shares in a step, merged from all their contact points.
struct PhysicsWorld::Contact {
    bool trigger = false;
    // Points as the first collider of the pair sees them.
    std::vector<ContactPoint> points;
    // Sum over the points, acting on the pair's first collider.
    btVector3 impulse{0, 0, 0};
};

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(&engine), bullet_(std::make_unique<Bullet>()) {
    bullet_->world = std::make_unique<btDiscreteDynamicsWorld>(&bullet_->dispatcher, &bullet_->broadphase,
                                                               &bullet_->solver, &bullet_->config);
    dynamics_ = bullet_->world.get();
    dynamics_->getPairCache()->setOverlapFilterCallback(&bullet_->filter);
    // note: only moving objects get their bounds refreshed each step; static colliders refresh
    // theirs when they are moved (SyncStandalone).
    dynamics_->setForceUpdateAllAabbs(false);
    btContactSolverInfo& info = dynamics_->getSolverInfo();
    // why: split impulse keeps penetration recovery out of the real velocity, which is how a
    // body is pushed out of an overlap without being launched (the max depenetration velocity).
    info.m_splitImpulse = 1;
    // Overlaps deeper than 2 cm are recovered through the split impulse; shallower ones stay in
    // the ordinary velocity solve.
    info.m_splitImpulsePenetrationThreshold = -0.02f;
    // A Bullet global shared by all worlds. Each world installs the same function, so the order in
    // which worlds are created does not matter.
    gContactAddedCallback = ContactAdded;
    const auto& settings = PhysicsSettings();
    dynamics_->setGravity(ToBt(settings.gravity));
    // Recording the version here keeps the first SyncAll from reapplying gravity and filters that
    // are already current.
    matrixVersion_ = settings.version;
    engine.AddSystem(*this, -100);
}

PhysicsWorld::~PhysicsWorld() {
    // engine_ is a plain pointer, so it is used only while Engine::Instance() still names that
    // same engine.
    if (Engine::Instance() == engine_) engine_->RemoveSystem(*this);
}

// Returns the engine's shared world, creating it on first demand. The caller must keep the
// returned pointer, since the slot does not keep the world alive. Null without an engine.
std::shared_ptr<PhysicsWorld> PhysicsWorld::Acquire() {
    Engine* engine = Engine::Instance();
    if (!engine) return nullptr;
    WorldSlot& slot = CurrentWorld;
    if (auto existing = slot.world.lock()) return existing;
    auto world = std::make_shared<PhysicsWorld>(*engine);
    slot.world = world;
    slot.raw = world.get();
    return world;
}

PhysicsWorld* PhysicsWorld::Current() {
    if (!Engine::Instance()) return nullptr;
    // note: the watch expires as the last owner lets go, before the world's destructor runs.
    const WorldSlot& slot = CurrentWorld;
    return slot.world.expired() ? nullptr : slot.raw;
}

// --- bodies ------------------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& body) {
    // Adds a body once and takes over the colliders that now belong to it. Setting inWorld_ before
    // the loop is essential, because AttachCollider ignores bodies that are not in the world.
    // Setting shapeDirty_ first stops each attached collider from queuing the body again. The
    // final rebuild then builds the shape once for all of them.
    if (body.inWorld_) return;
    bodies_.push_back(&body);
    body.inWorld_ = true;
    body.shapeDirty_ = true;
    dirtyBodies_.push_back(&body);
    // Colliders below that were static (or parts of an outer body) now belong to this body.
    for (Collider* collider : body.GetObject().GetComponentsInChildren<Collider>()) {
        if (collider->mode_ == Collider::Mode::Detached) continue;
        // Colliders whose lookup finds a different body, such as one nested below this one, stay
        // with that body.
        if (collider->GetObject().GetComponentInParent<Rigidbody>() != &body) continue;
        if (collider->body_ == &body && collider->mode_ == Collider::Mode::PartOfBody) continue;
        DetachCollider(*collider);
        AttachCollider(*collider);
    }
    RebuildBodyShape(body);
}

// Reverses AddBody. Pairs end first, while the colliders still know their body, so that exit
// notices reach the body's object too.
void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (!body.inWorld_) return;
    EndPairsOfBody(body);
    if (body.body_ && body.body_->isInWorld()) {
        // Saved so that a later AddBody resumes with the simulated velocity: RebuildBodyShape uses
        // these fields when the Bullet body is outside the world.
        body.velocity_ = FromBt(body.body_->getLinearVelocity());
        body.angularVelocity_ = FromBt(body.body_->getAngularVelocity());
        dynamics_->removeRigidBody(body.body_.get());
    }
    // Must precede the reattachment below: AttachCollider may still find this body in the
    // hierarchy, and the false flag makes it treat the collider as having none.
    body.inWorld_ = false;
    std::erase(bodies_, &body);
    std::erase(dirtyBodies_, &body);
    std::vector<Collider*> colliders = body.colliders_;
    body.colliders_.clear();
    for (Collider* collider : colliders) {
        collider->mode_ = Collider::Mode::Detached;
        collider->body_ = nullptr;
        collider->childIndex_ = -1;
        // A collider that stays active (its body alone was removed) becomes static.
        if (collider->IsActiveAndEnabled() && !collider->IsDestroying()) AttachCollider(*collider);
    }
    // Triggers that followed this body re-resolve too.
    for (Collider* collider : standalone_.Snapshot()) {
        if (collider->body_ == &body) {
            DetachCollider(*collider);
            if (collider->IsActiveAndEnabled() && !collider->IsDestroying()) AttachCollider(*collider);
        }
    }
}

// Takes the Bullet body out and adds it again, so that changes to flags, mass and filter are taken
// up. Velocities are read before removal and restored afterwards for a dynamic body. Does nothing
// for a body outside the world.
void PhysicsWorld::ReinsertBody(Rigidbody& body) {
    if (!body.inWorld_ || !body.body_) return;
    // The re-added object's contacts form again during the next step: its pairs are kept that
    // long, so a kinematic switch does not read as leaving.
    for (Collider* collider : body.colliders_)
        contacts_.Hold(collider);
    btRigidBody* rb = body.body_.get();
    btVector3 v = rb->getLinearVelocity();
    btVector3 w = rb->getAngularVelocity();
    if (rb->isInWorld()) dynamics_->removeRigidBody(rb);
    body.ApplyFlags();
    body.ApplyMassProperties();
    body.ApplyGravityFlag();
    int layer = body.GetObject().Layer();
    bool collides = body.detectCollisions_;
    // Layer 3 gives group 8. Without collision detection group and mask are both 0, which also
    // hides the body from rays.
    dynamics_->addRigidBody(rb, collides ? static_cast<int>(1u << layer) : 0,
                            collides ? static_cast<int>(Physics::CollisionMask(layer)) : 0);
    // Applied again because addRigidBody may write the world's gravity into the body.
    body.ApplyGravityFlag();
    if (body.isKinematic_) {
        // Bullet derives a kinematic body's velocity from the difference between its interpolation
        // and world transforms. Making them equal prevents a false velocity in the next step.
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->setInterpolationWorldTransform(rb->getWorldTransform());
    } else {
        rb->setLinearVelocity(v);
        rb->setAngularVelocity(w);
        body.EnforceConstraints();
    }
    rb->activate(true);
}

// Builds the body's collision shape again from its current colliders and puts the body back into
// the world at its transform. The flag is cleared first; entries left in dirtyBodies_ are
// harmless, since the loops over that list test the flag again.
void PhysicsWorld::RebuildBodyShape(Rigidbody& body) {
    body.shapeDirty_ = false;
    BodyShapeBuilder::Shape built = BodyShapeBuilder::Build(body);
    btRigidBody* rb = body.body_.get();
    if (rb->isInWorld()) {
        // why: the body keeps moving through a rebuild (a new centre of mass, a collider added);
        // the velocities carried over are the simulated ones, not the last ones a caller set.
        body.velocity_ = FromBt(rb->getLinearVelocity());
        body.angularVelocity_ = FromBt(rb->getAngularVelocity());
        dynamics_->removeRigidBody(rb);
    }
    rb->setCollisionShape(built.shape);
    // This pointer and index are how ResolveCollider and the ray filter get from a Bullet object
    // back to its Rigidbody.
    rb->setUserPointer(&body);
    rb->setUserIndex(kUserBody);
    BodyShapeBuilder::ApplyShapeProperties(body, *rb, built);
    PlaceBodyAtTransform(body);
    ReinsertKeepingVelocity(body);
    for (Collider* collider : body.colliders_)
        collider->layer_ = collider->GetObject().Layer();
}

// Puts the body where its transform is, as a jump and not as motion. Previous and current poses
// are made equal so that BeforeRender does not draw a slide from the old place, and the version is
// recorded so that the next sync sees no move.
void PhysicsWorld::PlaceBodyAtTransform(Rigidbody& body) {
    const Transform& bodyTransform = body.GetTransform();
    Vector3 position = bodyTransform.Position();
    Quaternion rotation = bodyTransform.Rotation();
    body.SetBodyPose(position, rotation, true);
    body.syncedVersion_ = ChainVersion(bodyTransform);
    body.currentPosition_ = body.previousPosition_ = position;
    body.currentRotation_ = body.previousRotation_ = rotation;
    body.hasPreviousPose_ = true;
    body.layerInWorld_ = body.GetObject().Layer();
}

// Loads the stored velocities into Bullet before ReinsertBody, which reads them from there and
// would otherwise carry over stale ones. Kinematic bodies end with zero velocity.
void PhysicsWorld::ReinsertKeepingVelocity(Rigidbody& body) {
    // Re-adding also applies mass, flags and filter.
    btRigidBody* rb = body.body_.get();
    btVector3 v = ToBt(body.velocity_);
    btVector3 w = ToBt(body.angularVelocity_);
    rb->setLinearVelocity(v);
    rb->setAngularVelocity(w);
    ReinsertBody(body);
    if (!body.isKinematic_) {
        rb->setLinearVelocity(v);
        rb->setAngularVelocity(w);
        body.EnforceConstraints();
    }
}

// Brings one body in line with its object before a step: layer first, then pose. Explicit move
// targets take precedence over a changed transform, and each half is resolved separately. For
// example, a kinematic body with just a position target takes its rotation from the transform if
// that moved, otherwise from the body itself.
void PhysicsWorld::SyncBodyFromTransform(Rigidbody& body, float dt) {
    btRigidBody* rb = body.body_.get();
    const Transform& transform = body.GetTransform();
    int layer = body.GetObject().Layer();
    if (layer != body.layerInWorld_) {
        body.layerInWorld_ = layer;
        ApplyFilter(*rb, layer, body.detectCollisions_);
    }
    std::uint64_t version = ChainVersion(transform);
    bool moved = version != body.syncedVersion_;
    if (body.isKinematic_) {
        std::optional<Vector3> position = body.movePosition_;
        std::optional<Quaternion> rotation = body.moveRotation_;
        // WriteBackPoses reads this to decide whether a kinematic body's pose is written to its
        // object.
        body.movedToTarget_ = position || rotation;
        if (moved) {
            if (!position) position = transform.Position();
            if (!rotation) rotation = transform.Rotation();
        }
        body.movePosition_.reset();
        body.moveRotation_.reset();
        if (position || rotation) {
            Vector3 p;
            Quaternion q;
            body.PoseFromBody(p, q);
            // The body moves there during the step; Bullet derives its velocity from the move.
            body.SetBodyPose(position.value_or(p), rotation.value_or(q), false);
        }
        (void)dt;
    } else {
        // The game moved a dynamic body's object, so the body is placed there directly and woken;
        // a sleeping body would otherwise stay at rest in its new place.
        if (moved) {
            body.SetBodyPose(transform.Position(), transform.Rotation(), true);
            rb->activate(true);
        }
        if (body.movePosition_ || body.moveRotation_) {
            Vector3 p;
            Quaternion q;
            body.PoseFromBody(p, q);
            // Targets of a dynamic body are applied as a placement too. This comes after the
            // transform check, so a target overrides the transform, and a missing half keeps the
            // pose just set.
            body.SetBodyPose(body.movePosition_.value_or(p), body.moveRotation_.value_or(q), true);
            body.movePosition_.reset();
            body.moveRotation_.reset();
            rb->activate(true);
        }
    }
    body.syncedVersion_ = version;
}

// --- colliders ---------------------------------------------------------------------------------

void PhysicsWorld::AttachCollider(Collider& collider) {
    // Decides how a detached collider takes part. Under an active body a solid collider joins the
    // body's shape. A trigger stays separate but remembers the body in body_, so it follows it and
    // reports for it. With no active body, any collider stands alone.
    if (collider.mode_ != Collider::Mode::Detached) return;
    Rigidbody* body = collider.GetObject().GetComponentInParent<Rigidbody>();
    if (body && !body->inWorld_) body = nullptr;
    collider.body_ = body;
    if (body && !collider.isTrigger_) {
        collider.mode_ = Collider::Mode::PartOfBody;
        body->colliders_.push_back(&collider);
        // The flag doubles as the mark for being queued, so a body receiving ten colliders is
        // listed once.
        if (!body->shapeDirty_) {
            body->shapeDirty_ = true;
            dirtyBodies_.push_back(body);
        }
        return;
    }
    collider.mode_ = Collider::Mode::Standalone;
    standalone_.Add(collider);
    // No Bullet object exists yet; SyncStandalone creates it at the next step or before the next
    // ray.
    pendingStandalone_.Add(collider);
    collider.syncedVersion_ = ~0ull;
}

// Ends the collider's pairs and takes its shape out of Bullet. The mode is reset last, because the
// exit notices and the removal both depend on it. Calling it on a detached collider does nothing.
void PhysicsWorld::DetachCollider(Collider& collider) {
    if (collider.mode_ == Collider::Mode::Detached) return;
    EndPairsOf(collider);
    if (collider.mode_ == Collider::Mode::PartOfBody) {
        Rigidbody* body = collider.body_;
        // Removed from the list before the rebuild, so the new shape leaves it out. Its own shape
        // is released once the body no longer refers to it.
        std::erase(body->colliders_, &collider);
        if (!body->shapeDirty_) {
            body->shapeDirty_ = true;
            dirtyBodies_.push_back(body);
        }
        // why: rebuild at once, so the body never keeps a pointer to a shape that is going away.
        RebuildBodyShape(*body);
        std::erase(dirtyBodies_, body);
        collider.shape_.reset();
    } else {
        if (collider.object_ && collider.object_->getBroadphaseHandle())
            dynamics_->removeCollisionObject(collider.object_.get());
        collider.object_.reset();
        collider.shape_.reset();
        standalone_.Remove(collider);
        pendingStandalone_.Remove(collider);
    }
    collider.mode_ = Collider::Mode::Detached;
    collider.body_ = nullptr;
    collider.childIndex_ = -1;
}

// Creates or updates the Bullet object of a collider that is not part of a body's shape. A changed
// world scale forces a full rebuild; a changed layer or pose is applied to the existing object. If
// no shape can be built, there is no object, and the next sync tries again.
void PhysicsWorld::SyncStandalone(Collider& collider) {
    const Transform& transform = collider.GetTransform();
    Vector3 scale = transform.LossyScale();
    bool rebuild = !collider.object_ || scale != collider.builtScale_;
    if (rebuild) {
        if (collider.object_ && collider.object_->getBroadphaseHandle())
            dynamics_->removeCollisionObject(collider.object_.get());
        collider.object_.reset();
        collider.shape_ = collider.BuildShape(scale);
        collider.builtScale_ = scale;
        if (!collider.shape_) return;
        collider.object_ = std::make_unique<btCollisionObject>();
        btCollisionObject& object = *collider.object_;
        object.setCollisionShape(collider.shape_.get());
        object.setUserPointer(&collider);
        object.setUserIndex(kUserCollider);
        object.setFriction(collider.friction_);
        object.setRestitution(collider.bounciness_);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (collider.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // A body is set here just for triggers, so replacing the flags keeps them non-blocking.
        // Kinematic suits an object that moves with its body.
        if (collider.body_)
            flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (collider.shape_->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
            flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        object.setCollisionFlags(flags);
        if (collider.body_) {
            // A trigger on a body stays awake so that Bullet refreshes its bounds each step.
            // Colliders without a body are marked asleep, which IsResting reads as resting.
            object.setActivationState(DISABLE_DEACTIVATION);
        } else {
            object.setActivationState(ISLAND_SLEEPING);
        }
        int layer = collider.GetObject().Layer();
        collider.layer_ = layer;
        Vector3 offset = collider.center_ + collider.ShapeOffset(scale);
        object.setWorldTransform(ToBt(transform.TransformPoint(offset), transform.Rotation()));
        dynamics_->addCollisionObject(&object, static_cast<int>(1u << layer),
                                      static_cast<int>(Physics::CollisionMask(layer)));
        if (!collider.body_) object.setActivationState(ISLAND_SLEEPING);
        collider.syncedVersion_ = ChainVersion(transform);
        return;
    }
    int layer = collider.GetObject().Layer();
    if (layer != collider.layer_) {
        collider.layer_ = layer;
        ApplyFilter(*collider.object_, layer, true);
    }
    std::uint64_t version = ChainVersion(transform);
    // Unmoved colliders stop here, which keeps large static scenes cheap.
    if (version == collider.syncedVersion_) return;
    collider.syncedVersion_ = version;
    Vector3 offset = collider.center_ + collider.ShapeOffset(scale);
    collider.object_->setWorldTransform(ToBt(transform.TransformPoint(offset), transform.Rotation()));
    // Needed after the move because a step does not refresh the bounds of sleeping objects; rays
    // and contacts would still look in the old place.
    dynamics_->updateSingleAabb(collider.object_.get());
}

// Writes the layer's group and mask into the broadphase entry, or zeros when collisions are off.
// Changing the numbers alone would leave existing overlap pairs in place, so the proxy is
// refreshed, which recreates it; `proxy` must not be used after that.
void PhysicsWorld::ApplyFilter(btCollisionObject& object, int layer, bool collides) {
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    proxy->m_collisionFilterGroup = collides ? static_cast<int>(1u << layer) : 0;
    proxy->m_collisionFilterMask = collides ? static_cast<int>(Physics::CollisionMask(layer)) : 0;
    dynamics_->refreshBroadphaseProxy(&object);
}

// Queues a shape rebuild for the next step or ray. Repeated calls before then cost nothing.
void PhysicsWorld::MarkBodyDirty(Rigidbody& body) {
    if (!body.inWorld_ || body.shapeDirty_) return;
    body.shapeDirty_ = true;
    dirtyBodies_.push_back(&body);
}

void PhysicsWorld::RefreshBodyFilter(Rigidbody& body) {
    if (!body.inWorld_ || !body.body_ || !body.body_->isInWorld()) return;
    body.layerInWorld_ = body.GetObject().Layer();
    ApplyFilter(*body.body_, body.layerInWorld_, body.detectCollisions_);
}

// Reapplies every filter after a matrix change, since Bullet stores each object's mask and does
// not look at the settings itself.
void PhysicsWorld::RefreshFilters() {
    for (Rigidbody* body : bodies_) {
        if (body->body_ && body->body_->isInWorld())
            ApplyFilter(*body->body_, body->GetObject().Layer(), body->detectCollisions_);
    }
    standalone_.ForEach([this](Collider& collider) {
        if (collider.object_) ApplyFilter(*collider.object_, collider.GetObject().Layer(), true);
    });
}

// Finds the collider behind a Bullet object. A standalone object points straight to it and ignores
// the index. A body with a single shape returns the collider at child 0, whatever index is given.
// A compound body looks for the exact child and otherwise falls back to the first collider that
// has a place in the shape; a negative childIndex_ means it has none.
Collider* PhysicsWorld::ResolveCollider(const btCollisionObject* object, int childIndex) const {
    if (!object) return nullptr;
    if (object->getUserIndex() == kUserCollider) return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() != kUserBody) return nullptr;
    auto* body = static_cast<Rigidbody*>(object->getUserPointer());
    if (!body->usesCompound_) {
        for (Collider* collider : body->colliders_) {
            if (collider->childIndex_ == 0) return collider;
        }
        return nullptr;
    }
    for (Collider* collider : body->colliders_) {
        if (collider->childIndex_ == childIndex) return collider;
    }
    for (Collider* collider : body->colliders_) {
        if (collider->childIndex_ >= 0) return collider;
    }
    return nullptr;
}

// --- wheels ------------------------------------------------------------------------------------

void PhysicsWorld::AddWheel(WheelCollider& wheel) {
    if (std::find(wheels_.begin(), wheels_.end(), &wheel) == wheels_.end()) wheels_.push_back(&wheel);
}

void PhysicsWorld::RemoveWheel(WheelCollider& wheel) { std::erase(wheels_, &wheel); }

// Groups the wheels by the body carrying them, because the load is shared among all wheels of one
// body. Wheels without an active body are left out.
void PhysicsWorld::ComputeSprungMasses() {
    std::map<Rigidbody*, std::vector<WheelCollider*>> byBody;
    for (WheelCollider* wheel : wheels_) {
        Rigidbody* body = wheel->GetObject().GetComponentInParent<Rigidbody>();
        if (body && body->inWorld_) byBody[body].push_back(wheel);
    }
    for (auto& [body, wheels] : byBody)
        ComputeSprungMassesFor(*body, wheels);
}

void PhysicsWorld::StepWheels(float dt) {
    if (wheels_.empty()) return;
    TR_PROFILE_SCOPE("Wheels");
    ComputeSprungMasses();
    // Holds the wheels that found a usable body, so that the second pass applies forces to exactly
    // those that were stepped.
    std::vector<std::pair<WheelCollider*, Rigidbody*>> stepped;
    // Walks a copy, so changes to wheels_ during the loop cannot invalidate it.
    for (WheelCollider* wheel : std::vector<WheelCollider*>(wheels_)) {
        Rigidbody* body = wheel->GetObject().GetComponentInParent<Rigidbody>();
        if (!body || !body->inWorld_ || !body->body_) {
            wheel->grounded_ = false;
            continue;
        }
        StepWheel(*wheel, *this, *body, dt);
        stepped.emplace_back(wheel, body);
    }
    // why: every wheel reads the body as it was before any wheel pushed it; applying each push at
    // once would let the first wheel's kick show up as false slip at the others.
    for (auto& [wheel, body] : stepped)
        ApplyWheel(*wheel, *body);
}

// --- the step ----------------------------------------------------------------------------------

void PhysicsWorld::SyncAll() {
    const auto& settings = PhysicsSettings();
    if (settings.version != matrixVersion_) {
        matrixVersion_ = settings.version;
        dynamics_->setGravity(ToBt(settings.gravity));
        for (Rigidbody* body : bodies_)
            body->ApplyGravityFlag();
        RefreshFilters();
    }
    for (Rigidbody* body : std::vector<Rigidbody*>(dirtyBodies_)) {
        if (body->shapeDirty_ && body->inWorld_) RebuildBodyShape(*body);
    }
    dirtyBodies_.clear();
    // Cleared without a look, since the last loop syncs every standalone collider anyway.
    pendingStandalone_.Clear();
    for (Rigidbody* body : bodies_)
        SyncBodyFromTransform(*body, Time::FixedDeltaTime());
    for (Collider* collider : standalone_.Snapshot())
        SyncStandalone(*collider);
}

// Bullet has one iteration count for the whole world, so the most demanding body sets it. With a
// default of 6 and one body asking for 12, all are solved with 12.
void PhysicsWorld::UpdateSolverSettings() {
    int iterations = Physics::DefaultSolverIterations();
    for (Rigidbody* body : bodies_)
        iterations = std::max(iterations, body->solverIterations_);
    dynamics_->getSolverInfo().m_numIterations = iterations;
}

// One full physics step. Calls made while a step is running, or with a zero or negative time,
// return at once.
void PhysicsWorld::FixedStep(float fixedDeltaTime) {
    if (stepping_ || fixedDeltaTime <= 0.0f) return;
    TR_PROFILE_SCOPE("PhysicsStep");
    // Handlers called below may release the last owner; this reference keeps the world alive until
    // the function returns.
    std::shared_ptr<PhysicsWorld> keepAlive = CurrentWorld->world.lock();
    stepping_ = true;
    SyncAll();
    UpdateSolverSettings();
    // Taken before wheel forces and the solver act, because a collision's relative velocity
    // describes the approach, not the rebound.
    for (Rigidbody* body : bodies_)
        body->velocityBeforeStep_ = FromBt(body->body_->getLinearVelocity());
    StepWheels(fixedDeltaTime);
    std::vector<std::pair<Rigidbody*, Vector3>> sweepStarts;
    for (Rigidbody* body : bodies_) {
        // Start positions must be recorded before the simulation moves the bodies. Kinematic,
        // sleeping and non-swept bodies are left out.
        if (body->sweepRadius_ > 0.0f && !body->isKinematic_ && body->body_->isActive())
            sweepStarts.emplace_back(body, FromBt(body->body_->getWorldTransform().getOrigin()));
    }
    {
        TR_PROFILE_SCOPE("BulletStep");
        // Zero substeps makes Bullet advance exactly once by the given time, without accumulating
        // leftovers of its own.
        dynamics_->stepSimulation(fixedDeltaTime, 0, fixedDeltaTime);
    }
    if (!sweepStarts.empty()) SweepCompoundBodies(sweepStarts);
    for (Rigidbody* body : bodies_)
        body->EnforceConstraints();
    WriteBackPoses();
    ++stepCount_;
    stepping_ = false;
    // Comes last, so that handlers see the written poses and stepping_ already cleared.
    GatherAndDeliverNotices();
}

// Pulls back bodies that moved far enough in one step to have passed through something. A sphere
// of the body's sweep radius is moved from the old position to the new one, and at the first
// blocking hit the body is placed just before it.
void PhysicsWorld::SweepCompoundBodies(const std::vector<std::pair<Rigidbody*, Vector3>>& starts) {
    for (const auto& [body, start] : starts) {
        btRigidBody* rb = body->body_.get();
        btTransform end = rb->getWorldTransform();
        btVector3 from = ToBt(start);
        btVector3 motion = end.getOrigin() - from;
        float distance = motion.length();
        // Short moves are left to ordinary contacts: with a radius of 0.4 m the sweep starts above
        // 0.2 m per step.
        if (distance <= body->sweepRadius_ * 0.5f) continue;
        btTransform a(end.getRotation(), from);
        btTransform b(end.getRotation(), end.getOrigin());
        std::optional<SphereSweepHit> hit = SweepSphere(*dynamics_, *rb, body->sweepRadius_, a, b);
        if (!hit) continue;
        // Stop just short of the hit and take away the speed into the surface; the next step's
        // contact does the rest.
        float fraction = std::max(0.0f, hit->fraction - 0.01f / distance);
        end.setOrigin(from + motion * fraction);
        rb->setWorldTransform(end);
        rb->setInterpolationWorldTransform(end);
        btVector3 normal = hit->normal.normalized();
        btVector3 v = rb->getLinearVelocity();
        float into = v.dot(normal);
        // Removes just the part going into the surface: at 20 m/s straight on nothing is left,
        // while sliding along it is kept. A body already moving away is unchanged.
        if (into < 0.0f) rb->setLinearVelocity(v - normal * into);
        dynamics_->updateSingleAabb(rb);
    }
}

// Shifts each body's current pose to previous, stores the new one, and copies it to the object's
// transform where the body is in charge.
void PhysicsWorld::WriteBackPoses() {
    for (Rigidbody* body : bodies_) {
        btRigidBody* rb = body->body_.get();
        if (!rb) continue;
        Vector3 position;
        Quaternion rotation;
        body->PoseFromBody(position, rotation);
        body->previousPosition_ = body->currentPosition_;
        body->previousRotation_ = body->currentRotation_;
        body->currentPosition_ = position;
        body->currentRotation_ = rotation;
        // A sleeping body gets equal poses, so interpolation holds it still.
        if (!rb->isActive() && !body->isKinematic_) {
            body->previousPosition_ = position;
            body->previousRotation_ = rotation;
            continue;
        }
        // A kinematic body that follows its object leaves the object alone (its parent may have
        // moved it since, a rider's bone on a bike for one).
        if (body->isKinematic_ && !body->movedToTarget_) continue;
        body->movedToTarget_ = false;
        Transform& transform = body->GetTransform();
        // Writing an unchanged pose is avoided. The version is recorded after the write, so that
        // the next sync does not mistake it for a move by the game.
        if (transform.Position() != position || transform.Rotation() != rotation)
            transform.SetPositionAndRotation(position, rotation);
        body->syncedVersion_ = ChainVersion(transform);
    }
}

// Places interpolated bodies between their last two step poses. With x going from 2 to 4 and alpha
// 0.25, the object is drawn at 2.5. The Bullet body is not touched, and recording the new version
// keeps the next step from pulling it back to the drawn pose.
void PhysicsWorld::BeforeRender(float alpha) {
    for (Rigidbody* body : bodies_) {
        if (!body->interpolate_ || !body->hasPreviousPose_) continue;
        Transform& transform = body->GetTransform();
        if (ChainVersion(transform) != body->syncedVersion_) continue;  // the game moved it since
        Vector3 position = Vector3::LerpUnclamped(body->previousPosition_, body->currentPosition_, alpha);
        Quaternion rotation =
            Quaternion::SlerpUnclamped(body->previousRotation_, body->currentRotation_, alpha);
        transform.SetPositionAndRotation(position, rotation);
        body->syncedVersion_ = ChainVersion(transform);
    }
}

// --- notices -----------------------------------------------------------------------------------

void PhysicsWorld::GatherAndDeliverNotices() {
    TR_PROFILE_SCOPE("PhysicsNotices");
    std::map<Pair, Contact> touching = GatherContacts();
    std::vector<Contacts::Touch> touches;
    touches.reserve(touching.size());
    for (const auto& [pair, contact] : touching)
        touches.push_back({pair, contact.trigger});
    std::vector<Contacts::Notice> notices =
        contacts_.Step(touches, [](const Collider* collider) { return IsResting(*collider); });
    if (!notices.empty()) DeliverNotices(notices, touching);
}

// Merges Bullet's manifolds into one entry per collider pair. Several manifolds or compound
// children can concern the same two colliders, so points are appended and impulses added up.
std::map<PhysicsWorld::Pair, PhysicsWorld::Contact> PhysicsWorld::GatherContacts() const {
    std::map<Pair, Contact> touching;
    btDispatcher* dispatcher = dynamics_->getDispatcher();
    int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() > kContactEpsilon) continue;
            Collider* ca = ResolveCollider(a, point.m_index0);
            Collider* cb = ResolveCollider(b, point.m_index1);
            if (!ca || !cb || ca == cb) continue;
            // Colliders of one body do not report each other; this also covers a trigger that
            // follows the body.
            if (ca->body_ && ca->body_ == cb->body_) continue;
            // The lower address goes first, so a pair has one key whichever way round Bullet
            // reports it. Suppose A rests on B with normal (0, 1, 0) and impulse 50. If B's
            // collider has the lower address, it is first and sees (0, -1, 0) and -50.
            bool swapped = cb < ca;
            Pair key = swapped ? Pair{cb, ca} : Pair{ca, cb};
            // The entry is created after the checks above, so each one holds at least one point.
            Contact& contact = touching[key];
            contact.trigger = ca->isTrigger_ || cb->isTrigger_;
            ContactPoint cp;
            cp.point = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from B to A; store it as the pair's first collider sees it.
            btVector3 normal = point.m_normalWorldOnB;
            btVector3 impulse = point.m_normalWorldOnB * point.getAppliedImpulse();
            if (swapped) {
                normal = -normal;
                impulse = -impulse;
            }
            cp.normal = FromBt(normal);
            cp.separation = point.getDistance();
            cp.thisCollider = key.first;
            cp.otherCollider = key.second;
            contact.points.push_back(cp);
            contact.impulse += impulse;
        }
    }
    return touching;
}

// A collider is judged by its body when it has one, so a trigger on a sleeping body rests too.
// Without a body its own Bullet object decides, and a collider that has no object yet is not
// resting.
bool PhysicsWorld::IsResting(const Collider& collider) {
    if (collider.body_ && collider.body_->body_)
        return !collider.body_->body_->isActive() || collider.body_->body_->isStaticObject();
    return collider.object_ && !collider.object_->isActive();
}

void PhysicsWorld::DeliverNotices(const std::vector<Contacts::Notice>& notices,
                                  const std::map<Pair, Contact>& touching) {
    auto detached = [](const Collider& collider) { return collider.mode_ == Collider::Mode::Detached; };
    for (const Contacts::Notice& notice : notices) {
        Collider& a = *notice.first;
        Collider& b = *notice.second;
        // A handler may have switched a collider off meanwhile; its exits went out then.
        if (detached(a) || detached(b)) continue;
        if (notice.kind == Contacts::NoticeKind::CollisionEnter) {
            // `at` throws for an unknown pair, so a CollisionEnter notice must refer to a pair
            // gathered in this same step.
            const Contact& contact = touching.at(Pair{&a, &b});
            DeliverCollisionEnter(a, b, contact, false);
            // Checked again, because the first side's handler may just have switched either
            // collider off.
            if (!detached(a) && !detached(b)) DeliverCollisionEnter(b, a, contact, true);
            continue;
        }
        bool enter = notice.kind == Contacts::NoticeKind::TriggerEnter;
        SendTriggerNotice(a, b, enter);
        SendTriggerNotice(b, a, enter);
    }
}

// Builds the collision as `self` sees it and sends it to self's objects. `flip` is set when `self`
// is the second of the pair, whose normals and impulse are the reverse of the stored ones.
void PhysicsWorld::DeliverCollisionEnter(Collider& self, Collider& other, const Contact& contact, bool flip) {
    Collision collision;
    collision.collider = &other;
    collision.rigidbody = other.body_;
    Vector3 vSelf = self.body_ ? self.body_->velocityBeforeStep_ : Vector3::Zero();
    Vector3 vOther = other.body_ ? other.body_->velocityBeforeStep_ : Vector3::Zero();
    // A body driving at 10 m/s into a static wall sees -10 along its direction of travel, since
    // static colliders count as zero velocity.
    collision.relativeVelocity = vOther - vSelf;
    collision.impulse = FromBt(flip ? -contact.impulse : contact.impulse);
    // Copied by value, because the same contact is still needed unflipped or flipped for the other
    // side.
    for (ContactPoint cp : contact.points) {
        if (flip) {
            cp.normal = -cp.normal;
            std::swap(cp.thisCollider, cp.otherCollider);
        }
        collision.contacts.push_back(cp);
    }
    for (SceneObject* object : Receivers(self))
        DeliverTo(*object, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(collision); });
}

// Each pair that contacts_ returns here is announced as a trigger exit, to both sides.
void PhysicsWorld::EndPairsOf(Collider& collider) {
    // The leaving side's own components are switching off; the other side hears of it first.
    for (const Contacts::Notice& exit : contacts_.End(&collider)) {
        SendTriggerNotice(*exit.first, *exit.second, false);
        SendTriggerNotice(*exit.second, *exit.first, false);
    }
}

// Covers the colliders in the body's shape and the triggers that follow it. Both loops use copies,
// as exit handlers may change these lists.
void PhysicsWorld::EndPairsOfBody(Rigidbody& body) {
    for (Collider* collider : std::vector<Collider*>(body.colliders_))
        EndPairsOf(*collider);
    for (Collider* collider : standalone_.Snapshot()) {
        if (collider->body_ == &body) EndPairsOf(*collider);
    }
}

// --- rays --------------------------------------------------------------------------------------

void PhysicsWorld::FlushPendingShapes() {
    // Colliders added or changed since the last step must be visible to rays cast now.
    if (dirtyBodies_.empty() && pendingStandalone_.Empty()) return;
    for (Rigidbody* body : std::vector<Rigidbody*>(dirtyBodies_)) {
        if (body->shapeDirty_ && body->inWorld_) RebuildBodyShape(*body);
    }
    dirtyBodies_.clear();
    for (Collider* collider : pendingStandalone_.Snapshot())
        SyncStandalone(*collider);
    // Emptied so that the next ray returns at the first check until something else is queued.
    pendingStandalone_.Clear();
}

// Flushing first means that this query may build shapes and reinsert bodies, not just read the
// world.
std::optional<RaycastHit> PhysicsWorld::RaycastClosest(const RayQuery& query) {
    FlushPendingShapes();
    return CastRayClosest(*this, *dynamics_, query);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const RayQuery& query) {
    FlushPendingShapes();
    return CastRayAll(*this, *dynamics_, query);
}

}  // namespace tr
