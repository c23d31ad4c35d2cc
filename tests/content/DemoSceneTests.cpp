/*
 * Builds the demo scene, runs it for a while and inspects what would be drawn: the collected
 * camera view and the registered UI lists. No window or graphics device is set up here; the checks
 * read the collected data. The second test makes sure the UI list goes away with its world.
 */
#include <gtest/gtest.h>

#include "content/demo/DemoScene.h"
#include "fixtures/TestWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderCollector.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiDrawList.h"

namespace tr {
namespace {

TEST(DemoScene, BuildsAViewWithEveryPrimitiveParticlesAndUi) {
    test::TestWorld world;
    DemoScene::Build(world.GetScene());
    // Thirty frames give the emitter time to pass the ten particles expected below.
    world.Step(30);
    ASSERT_NE(Camera::Main(), nullptr);
    EXPECT_TRUE(RenderSettings::Current().fog);

    RenderCollector collector;
    RenderFrame frame;
    collector.Collect(1280, 720, frame);
    ASSERT_EQ(frame.views.size(), 1u);
    const CameraView& view = frame.views[0];
    for (const char* name : {"Box", "Sphere", "Cylinder", "Torus", "Capsule", "Ground", "Road"}) {
        const SceneObject* object = world.GetScene().Find(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_TRUE(object->GetComponent<MeshRenderer>()->IsVisible()) << name;
    }
    // The sixteen posts share a mesh and a material: one batch of sixteen instances.
    bool postsBatched = false;
    // Name and count must match in the same batch; posts split over several batches would fail.
    for (const DrawBatch& batch : view.opaque)
        postsBatched |= batch.material->name == "Post" && batch.instances.size() == 16;
    EXPECT_TRUE(postsBatched);
    EXPECT_GT(world.GetScene().FindObjectOfType<ParticleEmitter>()->ParticleCount(), 10);
    EXPECT_FALSE(view.transparent.empty());  // the smoke
    EXPECT_GT(frame.lightColor.r, 0.5f);

    int lists = 0;
    bool yellowTitle = false;
    Renderer::ForEachUiList([&](const UiDrawList& list) {
        ++lists;
        // Yellow here has red in the lowest byte and alpha in the highest. The x comparison is
        // exact, so some vertex must lie precisely on the title's left coordinate.
        for (const UiVertex& v : list.vertices)
            yellowTitle |= v.rgba == 0xFF00FFFFu && v.x == DemoScene::kTitleX;
    });
    EXPECT_EQ(lists, 1);
    EXPECT_TRUE(yellowTitle);
}

// The UI lists are reached through a static call, not through the world, so a list left registered
// would still be counted after the inner scope has destroyed the world.
TEST(DemoScene, ItsUiLeavesWithTheScene) {
    {
        test::TestWorld world;
        DemoScene::Build(world.GetScene());
        world.Step();
    }
    int lists = 0;
    Renderer::ForEachUiList([&](const UiDrawList&) { ++lists; });
    EXPECT_EQ(lists, 0);
}

}  // namespace
}  // namespace tr
