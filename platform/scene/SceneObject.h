#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

namespace tr {

class Scene;

/// An object of the scene: a name, a tag, a layer, an active flag, a transform and the
/// components it owns. Objects are made by `Scene::Create` (or a recipe) and removed by `Destroy`.
class SceneObject : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// Layer index 0..31.
    int Layer() const { return layer_; }
    void SetLayer(int layer);
    /// Sets the layer of this object and every descendant.
    void SetLayerRecursively(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active.
    bool ActiveInHierarchy() const;
    /// Activating runs Awake (first time) and OnEnable of the components below; deactivating runs
    /// OnDisable and stops their routines.
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Scene& GetScene() const { return *scene_; }

    /// Kept alive across scene loads (root objects; a child follows its root).
    void SetPersistent(bool persistent) { persistent_ = persistent; }
    bool Persistent() const;
    /// True once Destroy was called on this object or an ancestor.
    bool IsDestroying() const { return destroying_; }

    /// Adds a component; Awake (and OnEnable) run at once when the object is active.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->destroying_)
                return typed;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : components_) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->destroying_) {
                found.push_back(typed);
            }
        }
        return found;
    }
    /// Depth-first search of this object and its descendants.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (Transform* child : transform_.Children()) {
            if (T* found = child->GetObject().GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive);
        return found;
    }
    /// This object or the nearest ancestor with a T.
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* at = &transform_; at; at = at->Parent()) {
            if (T* found = at->GetObject().GetComponent<T>()) return found;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    /// A child by name; "a/b" walks down one name per level. Inactive children are found too.
    SceneObject* FindChild(std::string_view path) const;

private:
    friend class Scene;
    friend class Component;
    friend class Transform;

    void Attach(std::unique_ptr<Component> component);
    /// Called after anything that may change ActiveInHierarchy (SetActive, a new parent).
    void OnHierarchyActiveChanged(bool wasActive);
    template <typename T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (T* own : GetComponents<T>())
            found.push_back(own);
        for (Transform* child : transform_.Children())
            child->GetObject().CollectInChildren<T>(found, includeInactive);
    }

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool persistent_ = false;
    bool destroying_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace tr
