#include "platform/scene/Recipe.h"

#include "platform/scene/Engine.h"

namespace tr {

SceneObject& Instantiate(const Recipe& recipe, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    SceneObject& root = CreateObject(recipe.name, parent);
    // Built inactive so that every component of the tree wakes together once it is complete.
    root.SetActive(false);
    root.GetTransform().SetPositionAndRotation(position, rotation);
    if (recipe.build) recipe.build(root);
    root.SetActive(recipe.startActive);
    return root;
}

SceneObject& Instantiate(const Recipe& recipe, Transform* parent) {
    Vector3 position = parent ? parent->Position() : Vector3::Zero();
    Quaternion rotation = parent ? parent->Rotation() : Quaternion::Identity();
    return Instantiate(recipe, position, rotation, parent);
}

}  // namespace tr
