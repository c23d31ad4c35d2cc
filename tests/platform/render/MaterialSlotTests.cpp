/*
 * Drives a mesh with two submeshes through the collector to see which material each batch carries,
 * then asks a renderer without a mesh what it falls back on. Slot numbers pair with submesh
 * numbers, so batches are compared by position. A view is a snapshot: after a material change it
 * has to be built again.
 */
#include <gtest/gtest.h>

#include "fixtures/TestWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderCollector.h"

namespace tr {
namespace {

std::shared_ptr<Mesh> TwoSlotMesh() {
    MeshBuilder builder("Two slots");
    for (int slot = 0; slot < 2; ++slot) {
        // Called before the first triangle too, which must not leave an empty submesh in front:
        // the test expects the first batch to be submesh 0.
        builder.BeginSubmesh();
        const float x = static_cast<float>(slot);
        const auto a = builder.AddVertex({x, 0, 0});
        const auto b = builder.AddVertex({x, 1, 0});
        const auto c = builder.AddVertex({x + 1, 0, 0});
        // Bottom left, top left, bottom right is clockwise seen from the camera at z = -5, so
        // neither triangle is culled as a back face.
        builder.AddTriangle(a, b, c);
    }
    return builder.Build();
}

TEST(MaterialSlots, ReplacingASlotChangesWhatIsDrawn) {
    test::TestWorld world;
    SceneObject& eye = world.Create("Camera");
    eye.GetTransform().SetPosition({0, 0, -5});
    eye.AddComponent<Camera>();
    auto body = Material::Create("Body", Color::Red());
    auto glass = Material::Create("Glass", Color::Blue());
    SceneObject& object = world.Create("Car");
    auto& renderer = object.AddComponent<MeshRenderer>(TwoSlotMesh(), body);
    // The constructor filled slot 0, so setting slot 1 grows the list to two.
    renderer.SetMaterial(1, glass);
    ASSERT_EQ(renderer.Materials().size(), 2u);

    RenderCollector collector;
    CameraView view = collector.BuildView(*eye.GetComponent<Camera>(), 640, 480, {});
    ASSERT_EQ(view.opaque.size(), 2u);
    EXPECT_EQ(view.opaque[0].material, body);
    EXPECT_EQ(view.opaque[1].material, glass);

    // Swap slot 0 at run time, as a paint shop would.
    auto paint = Material::Create("Paint", Color::Green());
    renderer.SetMaterial(0, paint);
    view = collector.BuildView(*eye.GetComponent<Camera>(), 640, 480, {});
    ASSERT_EQ(view.opaque.size(), 2u);
    EXPECT_EQ(view.opaque[0].material, paint);
    EXPECT_EQ(view.opaque[0].submesh, 0);
    EXPECT_EQ(view.opaque[1].material, glass);
}

TEST(MaterialSlots, FallbacksForMissingSlots) {
    test::TestWorld world;
    auto& renderer = world.Create("Thing").AddComponent<MeshRenderer>();
    // No material at all: a visible magenta stand-in.
    EXPECT_EQ(renderer.MaterialForSlot(0)->color, Color::Magenta());
    EXPECT_EQ(renderer.GetMaterial(), nullptr);
    auto only = Material::Create("Only", Color::White());
    renderer.SetMaterial(only);
    EXPECT_EQ(renderer.MaterialForSlot(3), only);  // past the list: the last material
    // Setting slot 4 on a list of one grows it to five and leaves slots 1 to 3 empty.
    renderer.SetMaterial(4, Material::Create("Far", Color::Black()));
    EXPECT_EQ(renderer.Materials().size(), 5u);
    EXPECT_EQ(renderer.MaterialForSlot(2)->name, "Far");  // an empty slot: the last material
    renderer.SetMaterial(-1, only);
    // kMaxSlots is the first index past the allowed range, as -1 is the last one before it.
    renderer.SetMaterial(MeshRenderer::kMaxSlots, only);
    EXPECT_EQ(renderer.Materials().size(), 5u);  // out-of-range slots are ignored
}

}  // namespace
}  // namespace tr
