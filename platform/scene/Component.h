#pragma once

#include <string>

#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace tr {

class SceneObject;
class Transform;
class Engine;
class Scene;
class Collider;
struct Collision;

/// Base of every game component. The engine calls the hooks below; each runs only while the
/// component is enabled and its object is active in the hierarchy (Awake excepted, which runs
/// once when the object is first active). Hooks are public so that the physics and render layers
/// can deliver their notices; game code does not call them.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& GetObject() const { return *object_; }
    Transform& GetTransform() const;

    bool Enabled() const { return enabled_; }
    /// Switching a component off calls OnDisable and stops its routines; on again calls OnEnable.
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    /// True once Destroy was called for this component or its object (it goes at frame end).
    bool IsDestroying() const { return destroying_; }

    /// Starts a routine owned by this component and runs it up to its first wait. Routines stop
    /// when the component is disabled, deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    /// Readable class name for log lines.
    std::string TypeName() const;

    // --- hooks ---------------------------------------------------------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnLowMemory() {}

private:
    friend class SceneObject;
    friend class Scene;
    friend class RoutineScheduler;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not: in the scene's update list
    bool startQueued_ = false;
    bool destroying_ = false;
    int routineCount_ = 0;
    int updateSlot_ = -1;  // index in the scene's update list while live
};

}  // namespace tr
