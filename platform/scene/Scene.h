#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/SceneObject.h"

namespace tr {

class Engine;

/// Every live scene object (the loaded scene's and the persistent ones) and the lists that drive
/// their components' hooks.
class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& GetEngine() const { return *engine_; }

    /// Creates an active, empty object (under `parent` when given).
    SceneObject& Create(std::string name, Transform* parent = nullptr);
    /// Marks an object, its descendants and their components for removal at the end of the frame.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);

    /// The first active object with this name, searching the whole scene.
    SceneObject* Find(std::string_view name) const;
    std::vector<SceneObject*> FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> Roots() const;
    std::size_t ObjectCount() const { return objects_.size(); }

    template <typename T>
    T* FindObjectOfType() const {
        for (const auto& object : objects_) {
            if (object->destroying_ || !object->ActiveInHierarchy()) continue;
            if (T* found = object->GetComponent<T>()) return found;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> found;
        for (const auto& object : objects_) {
            if (object->destroying_ || !object->ActiveInHierarchy()) continue;
            for (T* typed : object->GetComponents<T>())
                found.push_back(typed);
        }
        return found;
    }

    // --- engine side ---------------------------------------------------------------------------
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    /// Calls `hook` on every live, started component (application notices).
    template <typename Fn>
    void ForEachLive(Fn&& hook) {
        ++passDepth_;
        std::size_t count = live_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (Component* component = live_[i]) hook(*component);
        }
        --passDepth_;
        CompactLive();
    }
    /// Removes what was destroyed during the frame.
    void FlushDestroys();
    /// Destroys every object that is not persistent, at once (scene load).
    void DestroyNonPersistent();
    /// Destroys everything, at once (engine shutdown).
    void DestroyAll();
    std::size_t LiveComponentCount() const { return live_.size() - liveHoles_; }

    /// Runs a component hook, logging anything it throws with severity exception.
    static void Guard(Component& component, const char* hookName, void (Component::*hook)());

private:
    friend class SceneObject;
    friend class Component;

    void AddLive(Component& component);
    void RemoveLive(Component& component);
    void CompactLive();
    void QueueStart(Component& component);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void AwakeComponent(Component& component);
    /// Runs Awake/OnEnable or OnDisable below `object` after its active-in-hierarchy state changed.
    void RefreshActivation(SceneObject& object, bool active);
    void RunPass(void (Component::*hook)(), const char* hookName);
    void MarkDestroying(SceneObject& object);
    void TearDown(SceneObject& object);
    void RemoveComponent(Component& component);

    Engine* engine_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> live_;
    std::size_t liveHoles_ = 0;
    std::vector<Component*> startQueue_;
    std::vector<SceneObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    int passDepth_ = 0;
};

}  // namespace tr
