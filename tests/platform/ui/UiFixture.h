#pragma once

#include <gtest/gtest.h>

#include <string>

#include "fixtures/TestWorld.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiRoot.h"

namespace tr::test {

/// A headless world with a UI root on a 1280×720 screen (one UI unit per pixel) and helpers to
/// add widgets below it.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        rootObject = &world.Create("UI Root");
        root = &rootObject->AddComponent<UiRoot>();
    }

    template <typename T>
    T& Add(const std::string& name, SceneObject* parent = nullptr, Vector3 position = {}) {
        SceneObject& object = world.Create(name, &(parent ? parent : rootObject)->GetTransform());
        object.GetTransform().SetLocalPosition(position);
        return object.AddComponent<T>();
    }

    /// Window pixel of a UI point.
    Vector2 Pixel(Vector2 ui) const { return root->UiToScreen(ui); }

    TestWorld world;
    SceneObject* rootObject = nullptr;
    UiRoot* root = nullptr;
};

}  // namespace tr::test
