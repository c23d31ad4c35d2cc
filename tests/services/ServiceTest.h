#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "fixtures/FakeAnalyticsSdk.h"
#include "fixtures/TestWorld.h"
#include "platform/scene/SceneObject.h"
#include "services/FirebaseManager.h"
#include "services/JarLoader.h"

namespace tr::test {

/// A fresh headless world with the fake SDKs installed, and the services' shared state as at
/// program start. The world puts the rest back itself (empty stored preferences, the desktop
/// native helper, the screen).
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override { MakeWorld(); }

    void TearDown() override { world.reset(); }

    /// A fresh world with a fresh fake analytics SDK, as at the next launch of the game.
    void MakeWorld() {
        world = std::make_unique<TestWorld>(TestWorld::Options{.fakeSdks = true});
        fake = world->Analytics();
    }

    /// Adds the manager the way a scene does: values set before the object wakes.
    FirebaseManager& AddManager(bool debugMode = false) {
        SceneObject& object = world->Create("Firebase");
        object.SetActive(false);
        auto& manager = object.AddComponent<FirebaseManager>();
        manager.debugMode = debugMode;
        object.SetActive(true);
        return manager;
    }

    /// Adds the manager and runs the frames until the deferred calls were replayed.
    FirebaseManager& AddReadyManager(bool debugMode = false) {
        FirebaseManager& manager = AddManager(debugMode);
        world->Step(4);
        return manager;
    }

    std::shared_ptr<FakeAnalyticsSdk> fake;
    std::unique_ptr<TestWorld> world;
};

}  // namespace tr::test
