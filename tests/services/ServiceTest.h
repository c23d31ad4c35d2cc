#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "fixtures/FakeAnalyticsSdk.h"
#include "fixtures/TestWorld.h"
#include "platform/core/Prefs.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/SdkServices.h"
#include "services/FirebaseManager.h"
#include "services/JarLoader.h"

namespace tr::test {

/// A fresh headless world with the fake analytics SDK installed, empty stored preferences and
/// the services' shared state as at program start.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        FirebaseManager::ResetSharedState();
        JarLoader::ResetSharedState();
        Prefs::DeleteAll();
        fake = std::make_shared<FakeAnalyticsSdk>();
        SdkServices::SetAnalytics(fake);
        world = std::make_unique<TestWorld>();
    }

    void TearDown() override {
        world.reset();
        FirebaseManager::ResetSharedState();
        JarLoader::ResetSharedState();
        // note: a fresh fake, never the desktop SDK, so no test writes into the user's data folder.
        SdkServices::SetAnalytics(std::make_shared<FakeAnalyticsSdk>());
        SdkServices::SetNative(nullptr);
        Prefs::DeleteAll();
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
