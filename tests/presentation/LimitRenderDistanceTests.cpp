/*
 * Checks that per-layer draw distances set on a camera by layer name take effect, both in the
 * camera's own cull distance table and in what the collector reports as visible. The fixture
 * builds the camera object inactive, fills in the limits and then activates it, so the component
 * wakes with its data in place. Cubes placed along +z at known distances are then looked up in a
 * freshly built view. Repeated names, unknown names and a missing camera are covered as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "fixtures/TestWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderCollector.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "presentation/LimitRenderDistance.h"

namespace tr {
namespace {

using test::TestWorld;

class LimitRenderDistanceTest : public ::testing::Test {
protected:
    LimitRenderDistanceTest() { Layers::ResetNames(); }

    // The chase camera at the origin looking along +z, 1000 m far plane, with the helper.
    LimitRenderDistance& MakeCamera(std::vector<LayerRenderLimitData> limits, bool withCamera = true) {
        eye = &world.Create("Main Camera");
        // Inactive while it is being put together: the limits must be in place before activation
        // wakes the component, which is when they are applied.
        eye->SetActive(false);
        if (withCamera) eye->AddComponent<Camera>().farClipPlane = 1000.0f;
        LimitRenderDistance& limit = eye->AddComponent<LimitRenderDistance>();
        limit.RenderLimitData = std::move(limits);
        eye->SetActive(true);
        return limit;
    }
    MeshRenderer& AddCube(const char* layer, float distance) {
        SceneObject& object = world.Create("Cube");
        object.SetLayer(Layers::NameToLayer(layer));
        object.GetTransform().SetPosition({0, 0, distance});
        return object.AddComponent<MeshRenderer>(Primitives::Box(), Material::Create("Grey", Color::Gray()));
    }
    bool Drawn(MeshRenderer& renderer) {
        // Needs a preceding MakeCamera call with a camera, because the pointer is dereferenced
        // unchecked. The view is rebuilt on each call, so cubes added since the last one are taken
        // into account.
        CameraView view = collector.BuildView(*eye->GetComponent<Camera>(), 1280, 720, {});
        return std::find(view.visible.begin(), view.visible.end(), &renderer) != view.visible.end();
    }

    TestWorld world;
    SceneObject* eye = nullptr;
    RenderCollector collector;
};

TEST_F(LimitRenderDistanceTest, EachListedLayerIsDrawnOnlyToItsDistance) {
    LimitRenderDistance& limit = MakeCamera({{"AI", 150.0f}, {"Water", 60.0f}, {"AI", 90.0f}});
    Camera& camera = *limit.SelfCamera;
    EXPECT_FLOAT_EQ(camera.CullDistanceForLayer(Layers::NameToLayer("AI")), 90.0f) << "the later entry wins";
    EXPECT_FLOAT_EQ(camera.CullDistanceForLayer(Layers::NameToLayer("Water")), 60.0f);
    EXPECT_FLOAT_EQ(camera.CullDistanceForLayer(Layers::NameToLayer("Road")), 1000.0f);

    MeshRenderer& nearCar = AddCube("AI", 80.0f);
    MeshRenderer& farCar = AddCube("AI", 120.0f);
    MeshRenderer& farRoad = AddCube("Road", 600.0f);
    EXPECT_TRUE(Drawn(nearCar));
    EXPECT_FALSE(Drawn(farCar)) << "within the first entry's 150 m, beyond the later 90 m";
    EXPECT_TRUE(Drawn(farRoad));
}

TEST_F(LimitRenderDistanceTest, AnUnknownLayerNameIsSkipped) {
    LimitRenderDistance& limit = MakeCamera({{"Scenery Far", 50.0f}, {"AI", 70.0f}});
    EXPECT_FLOAT_EQ(limit.SelfCamera->CullDistanceForLayer(Layers::NameToLayer("AI")), 70.0f);
    // Checks the whole layer table, not just the listed name, so a failed lookup that wrote its 50
    // m to some other layer would show up here.
    for (int layer = 0; layer < Layers::kCount; ++layer) {
        if (layer == Layers::NameToLayer("AI")) continue;
        EXPECT_FLOAT_EQ(limit.SelfCamera->CullDistanceForLayer(layer), 1000.0f) << layer;
    }
}

TEST_F(LimitRenderDistanceTest, WithoutACameraItSaysSoAndChangesNothing) {
    LimitRenderDistance& limit = MakeCamera({{"AI", 70.0f}}, false);
    EXPECT_FALSE(limit.SelfCamera);
    EXPECT_EQ(world.CountLog(LogSeverity::Error, "LimitRenderDistance was not attached to a camera!"), 1);
}

}  // namespace
}  // namespace tr
