/*
 * Loads the same scene twice in one run and checks that AddServiceObjects still leaves a single
 * FirebaseManager and that the start-up work, the dependency check and the app_open event,
 * happened once.
 */
#include <gtest/gtest.h>

#include "services/FirebaseAnalyticsManager.h"
#include "services/FirebaseMessagingManager.h"
#include "services/ServiceScene.h"
#include "services/ServiceTest.h"

namespace tr::test {
namespace {

class ServiceSceneTest : public ServiceTest {};

TEST_F(ServiceSceneTest, TheServicesStartOncePerRunAcrossSceneLoads) {
    auto& scenes = world->GetEngine().Scenes();
    scenes.RegisterScene(0, "Menu", [](Scene& scene) { AddServiceObjects(scene); });
    scenes.RequestLoad(0);
    scenes.ApplyPendingLoad();
    world->Step(4);
    // The scene's builder runs again here and adds the service objects a second time; the surplus
    // manager must be gone four frames later.
    scenes.RequestLoad(0);
    scenes.ApplyPendingLoad();
    world->Step(4);

    EXPECT_EQ(world->GetScene().FindObjectsOfType<FirebaseManager>().size(), 1u);
    SceneObject* object = world->GetScene().Find(kServicesObjectName);
    ASSERT_NE(object, nullptr);
    EXPECT_NE(object->GetComponent<FirebaseAnalyticsManager>(), nullptr);
    EXPECT_NE(object->GetComponent<FirebaseMessagingManager>(), nullptr);
    EXPECT_EQ(fake->Count("dependency_check"), 1u);
    EXPECT_EQ(fake->Count("event", "app_open"), 1u);
}

}  // namespace
}  // namespace tr::test
