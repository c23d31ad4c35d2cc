#pragma once

#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"

namespace tr {

// The three ways a manager registers its shared `Instance`. The instance is a weak handle, so it
// reads empty once the registered object is destroyed.

/// Keep the first: a later instance stays unregistered. True when `self` is now the instance.
template <typename T>
bool RegisterFirstInstance(Handle<T>& instance, T* self) {
    if (instance && instance.Get() != self) return false;
    instance = self;
    return true;
}

/// Keep the first alive across scene loads and destroy the object of any later one. True when
/// `self` is (now) the instance.
template <typename T>
bool RegisterPersistentInstance(Handle<T>& instance, T* self) {
    if (instance && instance.Get() != self) {
        Destroy(&self->GetObject());
        return false;
    }
    instance = self;
    self->GetObject().GetTransform().Root().GetObject().SetPersistent(true);
    return true;
}

/// The newest wins.
template <typename T>
void RegisterNewestInstance(Handle<T>& instance, T* self) {
    instance = self;
}

/// Clears the instance if it is `self` (for managers that unregister on disable).
template <typename T>
void UnregisterInstance(Handle<T>& instance, T* self) {
    if (instance.Get() == self) instance.Reset();
}

}  // namespace tr
