/*
 * Holds the state of one scene object and tells the scene when its effective activity changes. The
 * scene then runs the component hooks, for a whole subtree on a change and for a single component
 * when it is attached.
 */
#include "platform/scene/SceneObject.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"

namespace tr {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // Components go first so that their destructors still see a whole object.
    components_.clear();
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer >= Layers::kCount) {
        Log::Errorf("SetLayer: layer {} of '{}' is outside 0..31", layer, name_);
        return;
    }
    layer_ = layer;
}

void SceneObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* child : transform_.Children())
        child->GetObject().SetLayerRecursively(layer);
}

bool SceneObject::ActiveInHierarchy() const {
    for (const Transform* at = &transform_; at; at = at->Parent()) {
        if (!at->GetObject().activeSelf_) return false;
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Must be read before the flag changes. Under an inactive parent the result is false both
    // before and after, so only the flag changes and no hook runs.
    bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    OnHierarchyActiveChanged(wasActive);
}

void SceneObject::OnHierarchyActiveChanged(bool wasActive) {
    bool active = ActiveInHierarchy();
    if (active != wasActive) scene_->RefreshActivation(*this, active);
}

bool SceneObject::Persistent() const {
    const SceneObject& root = const_cast<Transform&>(transform_).Root().GetObject();
    return root.persistent_;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref.object_ = this;
    // Ownership and object_ are set before any hook, so Awake can already reach its object and
    // find itself through GetComponent. On an inactive object, Awake waits until activation.
    components_.push_back(std::move(component));
    if (destroying_) {
        ref.destroying_ = true;
        return;
    }
    if (ActiveInHierarchy()) {
        scene_->AwakeComponent(ref);
        // Awake may have disabled or destroyed the component, so both are checked after it.
        if (ref.enabled_ && !ref.destroying_) scene_->EnableComponent(ref);
    }
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
    Transform* found = transform_.Find(path);
    return found ? &found->GetObject() : nullptr;
}

}  // namespace tr
