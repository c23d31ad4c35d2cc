/*
 * Drives the hooks of components and the life of the objects that own them. An enabled component
 * takes a slot in live_ and waits in startQueue_; RunStarts gives it Start, and the update passes
 * then call it while it is both live and started. Disabling it only empties the slot, and
 * CompactLive closes the gaps once no pass is walking the list. Destroy merely marks and queues,
 * while FlushDestroys runs the last hooks and frees the memory. Hooks called here go through
 * Guard, so one that throws does not break off a pass.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Profile.h"
#include "platform/scene/Engine.h"

namespace tr {

Scene::Scene(Engine& engine) : engine_(&engine) {}

// Runs OnDisable and OnDestroy hooks and stops routines, so the engine and its routine scheduler
// must still be usable at this point.
Scene::~Scene() { DestroyAll(); }

SceneObject& Scene::Create(std::string name, Transform* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& ref = *object;
    objects_.push_back(std::move(object));
    if (parent) {
        ref.transform_.SetParent(parent, false);
        // A child made under a dying parent takes the mark too, so its components are never
        // awoken.
        if (parent->GetObject().destroying_) MarkDestroying(ref);
    }
    return ref;
}

// Callers set their state flags before the hook and do not undo them when it throws: a component
// whose Awake failed still counts as awoken. As nothing escapes, the passDepth_ counts around the
// calls stay balanced.
void Scene::Guard(Component& component, const char* hookName, void (Component::*hook)()) {
    try {
        (component.*hook)();
    } catch (const std::exception& error) {
        Log::Exception(fmt::format("{}.{} on '{}' threw: {}", component.TypeName(), hookName,
                                   component.GetObject().Name(), error.what()));
    } catch (...) {
        Log::Exception(fmt::format("{}.{} on '{}' threw an unknown exception", component.TypeName(), hookName,
                                   component.GetObject().Name()));
    }
}

// --- component life ----------------------------------------------------------------------------

void Scene::AddLive(Component& component) {
    component.updateSlot_ = static_cast<int>(live_.size());
    live_.push_back(&component);
}

void Scene::RemoveLive(Component& component) {
    if (component.updateSlot_ < 0) return;
    // The slot is emptied rather than erased, because a pass may be walking live_ by index and
    // erasing would shift the components it has yet to reach.
    live_[static_cast<std::size_t>(component.updateSlot_)] = nullptr;
    component.updateSlot_ = -1;
    ++liveHoles_;
}

// Closes the gaps in place, keeping the order. With live_ = {A, null, C}, A stays in slot 0, C
// moves to slot 1 and the list shrinks to 2. Each updateSlot_ must follow its move, since
// RemoveLive relies on it. Inside a pass nothing happens; the outermost pass compacts when it
// ends.
void Scene::CompactLive() {
    if (passDepth_ > 0 || liveHoles_ == 0) return;
    std::size_t write = 0;
    for (Component* component : live_) {
        if (!component) continue;
        component->updateSlot_ = static_cast<int>(write);
        live_[write++] = component;
    }
    live_.resize(write);
    liveHoles_ = 0;
}

void Scene::QueueStart(Component& component) {
    // Start runs once in a component's life, and disabling then enabling it before the next sweep
    // must not queue it twice.
    if (component.started_ || component.startQueued_) return;
    component.startQueued_ = true;
    startQueue_.push_back(&component);
}

void Scene::AwakeComponent(Component& component) {
    if (component.awoken_) return;
    // Set before the hook, so that an Awake which switches its own object off and on does not run
    // again.
    component.awoken_ = true;
    Guard(component, "Awake", &Component::Awake);
}

void Scene::EnableComponent(Component& component) {
    if (component.live_ || component.destroying_) return;
    component.live_ = true;
    AddLive(component);
    Guard(component, "OnEnable", &Component::OnEnable);
    // OnEnable may have disabled the component again, in which case it must not wait for a Start.
    if (component.live_) QueueStart(component);
}

void Scene::DisableComponent(Component& component) {
    if (!component.live_) return;
    // Cleared before the hook, so a nested disable from OnDisable returns at once. Routines are
    // stopped after the hook, which also catches those that OnDisable starts.
    component.live_ = false;
    RemoveLive(component);
    Guard(component, "OnDisable", &Component::OnDisable);
    engine_->Routines().StopAll(&component);
}

void Scene::RefreshActivation(SceneObject& object, bool active) {
    // note: walk a copy of the component list, since hooks may add components.
    std::vector<Component*> components;
    components.reserve(object.components_.size());
    for (auto& component : object.components_)
        components.push_back(component.get());
    for (Component* component : components) {
        if (component->destroying_) continue;
        if (active) {
            AwakeComponent(*component);
            // Activity is asked again for each component, since an Awake or OnEnable just run may
            // have deactivated the object.
            if (component->enabled_ && object.ActiveInHierarchy()) EnableComponent(*component);
        } else {
            DisableComponent(*component);
        }
    }
    // Also a copy, as hooks may reparent or add children. A child that is switched off itself is
    // skipped with its whole subtree, because its effective state did not change.
    std::vector<Transform*> children = object.transform_.Children();
    for (Transform* child : children) {
        SceneObject& childObject = child->GetObject();
        if (childObject.activeSelf_) RefreshActivation(childObject, active);
    }
}

// --- frame passes ------------------------------------------------------------------------------

void Scene::RunStarts() {
    TR_PROFILE_SCOPE("Start");
    ++passDepth_;
    // Starts may add components whose Start then runs in the same sweep.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* component = startQueue_[i];
        if (!component) continue;
        // Cleared even when Start is skipped below, so a component disabled while waiting can be
        // queued again by its next enable.
        component->startQueued_ = false;
        if (!component->live_ || component->started_ || component->destroying_) continue;
        component->started_ = true;
        Guard(*component, "Start", &Component::Start);
    }
    startQueue_.clear();
    --passDepth_;
    CompactLive();
}

void Scene::RunPass(void (Component::*hook)(), const char* hookName) {
    ++passDepth_;
    // The count is fixed up front, so components enabled during the pass are left for a later one.
    // Walking by index stays valid when a hook makes live_ grow and reallocate.
    std::size_t count = live_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = live_[i];
        // An empty slot belongs to a component disabled since the last compaction; one that is not
        // started yet gets no updates before its Start.
        if (component && component->started_) Guard(*component, hookName, hook);
    }
    --passDepth_;
    CompactLive();
}

void Scene::RunFixedUpdate() {
    TR_PROFILE_SCOPE("FixedUpdate");
    RunPass(&Component::FixedUpdate, "FixedUpdate");
}

void Scene::RunUpdate() {
    TR_PROFILE_SCOPE("Update");
    RunPass(&Component::Update, "Update");
}

void Scene::RunLateUpdate() {
    TR_PROFILE_SCOPE("LateUpdate");
    RunPass(&Component::LateUpdate, "LateUpdate");
}

// --- destruction -------------------------------------------------------------------------------

void Scene::MarkDestroying(SceneObject& object) {
    // A marked object has already passed the mark to its descendants, so the walk can stop here.
    if (object.destroying_) return;
    object.destroying_ = true;
    for (auto& component : object.components_)
        component->destroying_ = true;
    for (Transform* child : object.transform_.Children())
        MarkDestroying(child->GetObject());
}

void Scene::Destroy(SceneObject& object) {
    if (object.destroying_) return;
    MarkDestroying(object);
    destroyObjects_.push_back(&object);
}

void Scene::Destroy(Component& component) {
    if (component.destroying_) return;
    // Only the mark is set: GetComponent no longer returns the component and a pending Start is
    // dropped, but a live, started one still gets its update hooks until the flush.
    component.destroying_ = true;
    destroyComponents_.push_back(&component);
}

void Scene::RemoveComponent(Component& component) {
    DisableComponent(component);
    // A component that never awoke, such as one on an object that was never active, gets no
    // OnDestroy.
    if (component.awoken_) Guard(component, "OnDestroy", &Component::OnDestroy);
    // DisableComponent stops routines only for a live component; this call also covers one that
    // was not live and routines started by OnDestroy.
    engine_->Routines().StopAll(&component);
    // The entry is nulled instead of erased, since RunStarts may be walking the queue by index; it
    // skips nulls.
    if (component.startQueued_)
        std::replace(startQueue_.begin(), startQueue_.end(), &component, static_cast<Component*>(nullptr));
}

void Scene::TearDown(SceneObject& object) {
    // Children first, as their components may still look at their parents.
    std::vector<Transform*> children = object.transform_.Children();
    for (Transform* child : children)
        TearDown(child->GetObject());
    for (auto& component : object.components_)
        RemoveComponent(*component);
}

void Scene::FlushDestroys() {
    // Hooks that run here may destroy more; repeat until nothing is left, with a bound so that a
    // component that recreates itself on destroy cannot hang the frame.
    for (int round = 0; round < 16 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++round) {
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (Component* component : components) {
            SceneObject& owner = component->GetObject();
            if (owner.destroying_) continue;  // goes with its object below
            RemoveComponent(*component);
            std::erase_if(owner.components_,
                          [component](const auto& owned) { return owned.get() == component; });
        }

        auto objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        // The whole batch is torn down before the erase below, so its hooks can still reach the
        // other objects in it.
        for (SceneObject* object : objects)
            TearDown(*object);
        for (SceneObject* object : objects) {
            // A surviving parent must not keep a child that is about to be freed. Under a dying
            // parent the link can stay, as both go together.
            if (Transform* parent = object->transform_.Parent(); parent && !parent->GetObject().destroying_) {
                object->transform_.Detach();
            }
        }
        if (!objects.empty()) {
            std::erase_if(objects_, [](const auto& object) { return object->destroying_; });
        }
    }
    CompactLive();
}

void Scene::DestroyNonPersistent() {
    // Only the flag of the root counts, so a persistent child below an ordinary root is destroyed
    // with it.
    for (SceneObject* root : Roots()) {
        if (!root->persistent_) Destroy(*root);
    }
    FlushDestroys();
}

void Scene::DestroyAll() {
    for (SceneObject* root : Roots())
        Destroy(*root);
    FlushDestroys();
    objects_.clear();
    // These lists hold plain pointers to components that were freed with their objects, so they
    // must be emptied as well.
    live_.clear();
    liveHoles_ = 0;
    startQueue_.clear();
}

// --- queries -----------------------------------------------------------------------------------

SceneObject* Scene::Find(std::string_view name) const {
    // Goes through objects in creation order, so among equal names the oldest active one is found.
    // The cost grows with the size of the scene.
    for (const auto& object : objects_) {
        if (!object->destroying_ && object->name_ == name && object->ActiveInHierarchy()) return object.get();
    }
    return nullptr;
}

std::vector<SceneObject*> Scene::FindWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    for (const auto& object : objects_) {
        if (!object->destroying_ && object->tag_ == tag && object->ActiveInHierarchy())
            found.push_back(object.get());
    }
    return found;
}

// Inactive and already marked objects are included, unlike in the searches above.
std::vector<SceneObject*> Scene::Roots() const {
    std::vector<SceneObject*> roots;
    for (const auto& object : objects_) {
        if (!object->transform_.Parent()) roots.push_back(object.get());
    }
    return roots;
}

}  // namespace tr
