#pragma once

#include <functional>
#include <string>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// A template to copy objects from: a function that fills a fresh root object with its
/// components and children. Content code writes recipes; game code instantiates them.
struct Recipe {
    std::string name;
    std::function<void(SceneObject& root)> build;
    /// Whether copies start active (a template may be authored inactive).
    bool startActive = true;

    explicit operator bool() const { return static_cast<bool>(build); }
};

/// Builds a copy of `recipe` at a world pose, under `parent` when given. The root is placed before
/// its components wake, so Awake already sees the final pose.
SceneObject& Instantiate(const Recipe& recipe, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);
/// Builds a copy at the recipe's own pose (the origin, or the parent's origin).
SceneObject& Instantiate(const Recipe& recipe, Transform* parent = nullptr);

}  // namespace tr
