#pragma once

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// A component of type T on a new object, woken only after `setup` has given it its scene values.
template <typename T, typename Setup>
T& AddManager(Scene& scene, const char* name, Setup&& setup) {
    SceneObject& object = scene.Create(name);
    object.SetActive(false);
    T& component = object.AddComponent<T>();
    setup(component);
    object.SetActive(true);
    return component;
}

}  // namespace tr
