/*
 * Checks which renderers a camera draws, how they are grouped into batches, and when objects are
 * told that they came into or went out of view. The fixture puts unit cubes in front of one
 * camera, and View asks the collector for that camera's result: the visible renderers, the opaque
 * batches and the transparent batches. The notice tests go through Collect or a whole world step
 * instead, because there the visible flag and the callbacks are what counts. One test compares
 * both routes, so they cannot drift apart unnoticed.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>

#include "fixtures/TestWorld.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderCollector.h"
#include "platform/render/RenderSettings.h"

namespace tr {
namespace {

// Counts instead of setting flags, so a notice sent twice is caught as well as a missing one.
class VisibilityProbe : public Component {
public:
    int becameVisible = 0;
    int becameInvisible = 0;
    void OnBecameVisible() override { ++becameVisible; }
    void OnBecameInvisible() override { ++becameInvisible; }
};

class CullingTest : public ::testing::Test {
protected:
    CullingTest() {
        SceneObject& eye = world.Create("Camera");
        eye.GetTransform().SetPosition(Vector3::Zero());  // looking along +z
        camera = &eye.AddComponent<Camera>();
        camera->farClipPlane = 500.0f;
        // Cubes made by AddCube share this mesh and, unless told otherwise, the grey material,
        // which is what lets them fall into one batch.
        cube = Primitives::Box(Vector3::One());
        material = Material::Create("Grey", Color::Gray());
    }

    MeshRenderer& AddCube(const Vector3& position, int layer = 0,
                          const std::shared_ptr<Material>& with = nullptr) {
        SceneObject& object = world.Create("Cube");
        object.SetLayer(layer);
        object.GetTransform().SetPosition(position);
        return object.AddComponent<MeshRenderer>(cube, with ? with : material);
    }

    // Builds afresh from the scene as it is now, so a test can change something and call it again.
    // The size fixes the aspect at 16:9.
    CameraView View(const RenderCollector::Options& options = {}) {
        return collector.BuildView(*camera, 1280, 720, options);
    }

    test::TestWorld world;
    Camera* camera = nullptr;
    std::shared_ptr<Mesh> cube;
    std::shared_ptr<Material> material;
    RenderCollector collector;
};

TEST_F(CullingTest, FrustumKeepsWhatIsInFrontAndDropsWhatIsBehindOrAside) {
    MeshRenderer& ahead = AddCube({0, 0, 10});
    MeshRenderer& behind = AddCube({0, 0, -10});
    MeshRenderer& farLeft = AddCube({-100, 0, 10});
    MeshRenderer& pastFar = AddCube({0, 0, 600});
    // The cube spans z = -0.3 to 0.7, so part of it lies behind the eye and part in view.
    MeshRenderer& straddlingNear = AddCube({0, 0, 0.2f});  // reaches across the near plane
    const CameraView view = View();
    auto drawn = [&](MeshRenderer& r) {
        return std::find(view.visible.begin(), view.visible.end(), &r) != view.visible.end();
    };
    EXPECT_TRUE(drawn(ahead));
    EXPECT_FALSE(drawn(behind));
    EXPECT_FALSE(drawn(farLeft));
    EXPECT_FALSE(drawn(pastFar));
    EXPECT_TRUE(drawn(straddlingNear));
    // Each of the five cubes is counted once, either as drawn or as culled.
    EXPECT_EQ(view.drawnRenderers, 2);
    EXPECT_EQ(view.culledRenderers, 3);
}

TEST_F(CullingTest, EveryLayerHonoursItsOwnCullDistance) {
    // Layer i is drawn to 10 + 5 i metres; a cube on each layer just inside and one just outside.
    std::array<float, Layers::kCount> distances{};
    for (int i = 0; i < Layers::kCount; ++i)
        distances[i] = 10.0f + 5.0f * i;
    camera->SetLayerCullDistances(distances);
    std::vector<MeshRenderer*> inside, outside;
    // Distance is measured to the bounds, not the centre. Layer 0 reaches 10 m: the centre at 10.4
    // puts the near face at 9.9, inside, and the centre at 10.7 puts it at 10.2, outside. The tiny
    // sideways shift keeps the cubes apart without changing the distance noticeably. Cubes
    // standing behind one another still count, since nothing here is culled for being hidden.
    for (int layer = 0; layer < Layers::kCount; ++layer) {
        // The cube's near face is 0.5 m in front of its centre.
        inside.push_back(&AddCube({static_cast<float>(layer) * 0.01f, 0, distances[layer] + 0.4f}, layer));
        outside.push_back(&AddCube({static_cast<float>(layer) * 0.01f, 0, distances[layer] + 0.7f}, layer));
    }
    const CameraView view = View();
    for (int layer = 0; layer < Layers::kCount; ++layer) {
        const bool in = std::count(view.visible.begin(), view.visible.end(), inside[layer]) == 1;
        const bool out = std::count(view.visible.begin(), view.visible.end(), outside[layer]) == 1;
        EXPECT_TRUE(in) << "layer " << layer;
        EXPECT_FALSE(out) << "layer " << layer;
    }
}

TEST_F(CullingTest, UnsetCullDistanceMeansTheFarPlaneAndBadValuesAreIgnored) {
    // Zero means unset, so layer 0 gets the far plane of 500 m. So do the negative and infinite
    // entries below, and layer 99, which lies outside the array.
    std::array<float, Layers::kCount> distances{};
    distances[3] = -5.0f;
    distances[4] = std::numeric_limits<float>::infinity();
    camera->SetLayerCullDistances(distances);
    EXPECT_EQ(camera->CullDistanceForLayer(3), 500.0f);
    EXPECT_EQ(camera->CullDistanceForLayer(4), 500.0f);
    EXPECT_EQ(camera->CullDistanceForLayer(0), 500.0f);
    EXPECT_EQ(camera->CullDistanceForLayer(99), 500.0f);
    // Drawn at 400 m although its layer was given -5: taking that value literally would hide the
    // whole layer.
    MeshRenderer& far = AddCube({0, 0, 400}, 3);
    EXPECT_EQ(View().visible, std::vector<MeshRenderer*>{&far});
}

TEST_F(CullingTest, CullingMaskSkipsLayers) {
    AddCube({0, 0, 10}, 5);
    MeshRenderer& kept = AddCube({1, 0, 10}, 6);
    // One bit per layer; clearing bit 5 hides that layer and leaves the others alone.
    camera->cullingMask = kAllLayers & ~(1u << 5);
    EXPECT_EQ(View().visible, std::vector<MeshRenderer*>{&kept});
}

TEST_F(CullingTest, RepeatedMeshesShareOneInstancedBatch) {
    // Ten cubes from x = -5 to 4, all 20 m ahead.
    for (int i = 0; i < 10; ++i)
        AddCube({static_cast<float>(i) - 5.0f, 0, 20});
    auto red = Material::Create("Red", Color::Red());
    AddCube({0, 2, 20}, 0, red);
    AddCube({1, 2, 20}, 0, red);
    AddCube({0, 0, -20});  // behind: not an instance
    const CameraView view = View();
    // Same mesh but two materials, hence two batches, with the grey one that was added first in
    // front.
    ASSERT_EQ(view.opaque.size(), 2u);
    EXPECT_EQ(view.opaque[0].material, material);
    EXPECT_EQ(view.opaque[0].instances.size(), 10u);
    EXPECT_EQ(view.opaque[1].material, red);
    EXPECT_EQ(view.opaque[1].instances.size(), 2u);
    // Instance matrices carry each object's own placement.
    EXPECT_FLOAT_EQ(view.opaque[0].instances[3](0, 3), -2.0f);
    // The last column of the matrix holds the position. Instance 3 is the fourth cube added, so
    // the x checked above is 3 - 5 = -2, which also shows that instances keep the order of
    // creation.
    EXPECT_FLOAT_EQ(view.opaque[0].instances[3](2, 3), 20.0f);
}

TEST_F(CullingTest, TransparentSurfacesAreDrawnFarToNear) {
    auto glass = Material::Create("Glass", Color(1, 1, 1, 0.5f));
    glass->transparent = true;
    // Added at 5, 30 and 15 m, so neither the order of creation nor its reverse would pass for
    // sorted.
    AddCube({0, 0, 5}, 0, glass);
    AddCube({0, 0, 30}, 0, glass);
    AddCube({0, 0, 15}, 0, glass);
    const CameraView view = View();
    // The cubes share mesh and material but stay three separate batches here, each holding one
    // instance, and their order is what the checks below read.
    ASSERT_EQ(view.transparent.size(), 3u);
    EXPECT_TRUE(view.opaque.empty());
    EXPECT_FLOAT_EQ(view.transparent[0].instances[0](2, 3), 30.0f);
    EXPECT_FLOAT_EQ(view.transparent[2].instances[0](2, 3), 5.0f);
}

TEST_F(CullingTest, WorldCopiesDrawRepeatingSceneryAtEachOffset) {
    MeshRenderer& scenery = AddCube({0, 0, -4000});  // behind the camera; its copy is ahead
    scenery.repeatsAcrossWorldEdges = true;
    AddCube({0, 0, -4000});  // not repeating: never drawn
    RenderCollector::Options options;
    // The first offset brings the scenery from -4000 to 100, in front of the camera. The second
    // shifts it sideways and leaves it behind, so just one copy is drawn.
    options.worldCopyOffsets = {{0, 0, 4100}, {4100, 0, 0}};
    camera->farClipPlane = 1000.0f;
    const CameraView view = View(options);
    ASSERT_EQ(view.opaque.size(), 1u);
    ASSERT_EQ(view.opaque[0].instances.size(), 1u);
    EXPECT_FLOAT_EQ(view.opaque[0].instances[0](2, 3), 100.0f);
    // The renderer itself is listed, though only its copy can be seen.
    EXPECT_EQ(view.visible, std::vector<MeshRenderer*>{&scenery});
}

TEST_F(CullingTest, AWrappingMapDrawsTheFarSideAcrossTheEdgeInView) {
    // Map of 1000 m: the camera stands near the +x edge looking +x; scenery just inside the -x
    // edge shows 1000 m further on, beyond the edge.
    camera->GetTransform().SetPosition({450, 0, 0});
    camera->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    camera->farClipPlane = 300.0f;
    MeshRenderer& scenery = AddCube({-480, 0, 0});
    scenery.repeatsAcrossWorldEdges = true;
    RenderCollector::Options options;
    // Without a map size there are no copies, and the scenery itself is 930 m behind the camera.
    EXPECT_TRUE(View(options).visible.empty());
    // The view now reaches from x = 450 to 750, past the edge at 500. The copy stands at -480 +
    // 1000 = 520, 70 m ahead.
    options.wrapMapSize = 1000.0f;
    const CameraView view = View(options);
    ASSERT_EQ(view.opaque.size(), 1u);
    ASSERT_EQ(view.opaque[0].instances.size(), 1u);
    EXPECT_FLOAT_EQ(view.opaque[0].instances[0](0, 3), 520.0f);
    // In the middle of the map the far plane reaches no edge: no copies.
    camera->GetTransform().SetPosition({0, 0, 0});
    // From the middle the view ends at x = 300, short of the edge at 500.
    EXPECT_TRUE(View(options).visible.empty());
}

TEST_F(CullingTest, VisibilityNoticesFireOnChangeOnly) {
    MeshRenderer& cubeRenderer = AddCube({0, 0, 10});
    auto& probe = cubeRenderer.GetObject().AddComponent<VisibilityProbe>();
    RenderFrame frame;
    collector.Collect(1280, 720, frame);
    // A second frame with nothing changed must not send the notice again.
    collector.Collect(1280, 720, frame);
    EXPECT_TRUE(cubeRenderer.IsVisible());
    EXPECT_EQ(probe.becameVisible, 1);
    EXPECT_EQ(probe.becameInvisible, 0);
    cubeRenderer.GetTransform().SetPosition({0, 0, -10});
    collector.Collect(1280, 720, frame);
    EXPECT_FALSE(cubeRenderer.IsVisible());
    EXPECT_EQ(probe.becameInvisible, 1);
    // Switching the renderer off while seen also counts as leaving the view.
    cubeRenderer.GetTransform().SetPosition({0, 0, 10});
    collector.Collect(1280, 720, frame);
    EXPECT_EQ(probe.becameVisible, 2);
    cubeRenderer.SetEnabled(false);
    // Read before the next Collect: the notice comes from switching off, not from the following
    // frame.
    EXPECT_EQ(probe.becameInvisible, 2);
    // A further frame must not report the disabled renderer as visible again, even though it still
    // stands in front of the camera.
    collector.Collect(1280, 720, frame);
    EXPECT_EQ(probe.becameVisible, 2);
}

// A frame of a run that draws nothing still sends the notices, and marks visible exactly the
// renderers a window of the screen's size would draw (the union of every camera's view).
TEST_F(CullingTest, AHeadlessFrameSeesWhatAWindowOfTheScreensSizeDraws) {
    // The settings from here on give the rows below a reason each to be hidden: a 20 m limit on
    // layer 3, layer 5 off the mask, details off, and fog that ends before the far plane.
    std::array<float, Layers::kCount> distances{};
    distances[3] = 20.0f;
    camera->SetLayerCullDistances(distances);
    camera->cullingMask = kAllLayers & ~(1u << 5);
    RenderSettings::Current().drawDetails = false;
    RenderSettings::Current().fog = true;
    RenderSettings::Current().fogEndDistance = 450.0f;
    // note: 400 m from the +z edge of a map of 1000 m, which the view reaches.
    camera->GetTransform().SetPosition({0, 0, 100});
    SceneObject& rear = world.Create("Rear camera");
    rear.GetTransform().SetPosition({0, 0, -200});
    rear.GetTransform().SetRotation(Quaternion::Euler(0, 180, 0));
    // This camera looks backwards from z = -200 and sees only as far as -250.
    rear.AddComponent<Camera>().farClipPlane = 50.0f;
    auto unfogged = Material::Create("Unfogged", Color::Gray());
    unfogged->fogged = false;
    world.Backend().CollectOptions().wrapMapSize = 1000.0f;
    // One cube for each rule, with the expected result for both frame shapes.
    struct Row {
        const char* what;
        Vector3 position;  // from the camera
        std::function<void(MeshRenderer&)> setUp;
        bool seenWide;    // in the default 1280 x 720 frame
        bool seenNarrow;  // in a 400 x 800 frame
    };
    const std::vector<Row> rows = {
        {"ahead", {0, 0, 10}, nullptr, true, true},
        {"behind", {0, 0, -10}, nullptr, false, false},
        {"aside: inside a wide frame only", {8, 0, 10}, nullptr, true, false},
        {"past its layer's cull distance",
         {0, 0, 30},
         [](MeshRenderer& r) { r.GetObject().SetLayer(3); },
         false,
         false},
        {"past its own draw distance",
         {0, 0, 30},
         [](MeshRenderer& r) { r.maxDrawDistance = 20.0f; },
         false,
         false},
        {"a detail the tier leaves out", {0, 1, 10}, [](MeshRenderer& r) { r.detail = true; }, false, false},
        {"on a layer off the mask",
         {0, 2, 10},
         [](MeshRenderer& r) { r.GetObject().SetLayer(5); },
         false,
         false},
        {"fogged past the fog's end", {0, 0, 470}, nullptr, false, false},
        {"unfogged past the fog's end",
         {0, 0, 480},
         [&](MeshRenderer& r) { r.SetMaterial(unfogged); },
         true,
         true},
        {"behind, its copy across the map's edge ahead",
         {0, 0, -540},
         [&](MeshRenderer& r) {
             r.repeatsAcrossWorldEdges = true;
             // The cube ends up at z = -440, so its copy is at 560, 460 m ahead of the camera.
             // That is past the fog's end at 450 but within the far plane at 500, so it needs the
             // unfogged material to be seen.
             r.SetMaterial(unfogged);
         },
         true,
         true},
        {"seen by the rear camera only", {0, 0, -330}, nullptr, true, true},
    };
    std::vector<MeshRenderer*> renderers;
    for (const Row& row : rows) {
        // Row positions are relative to the main camera, which stands at z = 100. The last row's
        // -330 becomes -230, 30 m in front of the rear camera.
        renderers.push_back(&AddCube(row.position + Vector3{0, 0, 100}));
        if (row.setUp) row.setUp(*renderers.back());
    }
    // Gathers what every listed camera would draw at the given size. A set is used because two
    // cameras may see the same renderer, and one of them is enough to make it visible.
    auto windowDraws = [&](int width, int height) {
        std::set<const MeshRenderer*> drawn;
        for (Camera* each : Camera::AllCameras()) {
            const CameraView view =
                collector.BuildView(*each, width, height, world.Backend().CollectOptions());
            drawn.insert(view.visible.begin(), view.visible.end());
        }
        return drawn;
    };
    for (const bool wide : {true, false}) {
        // The second round keeps the same cubes and only reshapes the screen from 16:9 to 1:2,
        // which narrows the view; the cube 8 m aside is the one row whose result changes.
        if (!wide) Screen::SetSize(400, 800);
        // The step runs the frame that updates the visible flags, so it has to come after the
        // resize and before the flags are read.
        world.Step();
        const std::set<const MeshRenderer*> drawn = windowDraws(Screen::Width(), Screen::Height());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Checked twice: against the table worked out by hand, and below against what a window
            // would draw. The second check alone would pass if both routes were wrong in the same
            // way.
            EXPECT_EQ(renderers[i]->IsVisible(), wide ? rows[i].seenWide : rows[i].seenNarrow)
                << rows[i].what << (wide ? " (wide)" : " (narrow)");
            EXPECT_EQ(renderers[i]->IsVisible(), drawn.count(renderers[i]) == 1)
                << rows[i].what << (wide ? " (wide)" : " (narrow)") << ": the window differs";
        }
    }
}

// The kept placement follows every change on the way to the root.
TEST_F(CullingTest, AKeptPlacementFollowsEveryMoveUpToTheRoot) {
    SceneObject& grand = world.Create("Grand");
    SceneObject& parent = world.Create("Parent", &grand.GetTransform());
    SceneObject& other = world.Create("Other");
    other.GetTransform().SetPosition({50, 0, 0});
    MeshRenderer& renderer = AddCube({0, 0, 10});
    renderer.GetTransform().SetParent(&parent.GetTransform());
    // The changes build on each other, so their order matters: moving the other object only counts
    // once the renderer has become its child.
    const struct {
        const char* change;
        std::function<void()> make;
    } rows[] = {
        {"nothing", [] {}},
        {"the grandparent moves",
         [&] {
             grand.GetTransform().SetPosition({3, 0, 0});
         }},
        {"the parent turns", [&] { parent.GetTransform().SetRotation(Quaternion::Euler(0, 40, 0)); }},
        {"the grandparent scales",
         [&] {
             grand.GetTransform().SetLocalScale({2, 2, 2});
         }},
        {"the object moves itself",
         [&] {
             renderer.GetTransform().SetLocalPosition({1, 2, 3});
         }},
        {"it changes parent", [&] { renderer.GetTransform().SetParent(&other.GetTransform(), false); }},
        {"its new parent moves",
         [&] {
             other.GetTransform().SetPosition({-20, 0, 0});
         }},
    };
    for (const auto& row : rows) {
        // Makes sure a placement is already stored before the change. Without this read, the one
        // after the change might be computed from scratch and would say nothing about a stale
        // copy.
        renderer.LocalToWorld();
        row.make();
        // Worked out from the transform itself, as the reference for the renderer's kept matrix.
        const Matrix4x4 fresh = renderer.GetTransform().LocalToWorldMatrix();
        const Matrix4x4& kept = renderer.LocalToWorld();
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c)
                ASSERT_FLOAT_EQ(kept(r, c), fresh(r, c)) << row.change << " (" << r << ", " << c << ")";
        }
    }
}

TEST_F(CullingTest, DisabledOrDestroyedRenderersAreNotDrawn) {
    // All three cubes stand in plain view 10 m ahead, each taken out in a different way: component
    // switched off, object destroyed, object made inactive.
    MeshRenderer& off = AddCube({0, 0, 10});
    off.SetEnabled(false);
    MeshRenderer& gone = AddCube({1, 0, 10});
    MeshRenderer& inactive = AddCube({2, 0, 10});
    inactive.GetObject().SetActive(false);
    Destroy(&gone.GetObject());
    // Run after Destroy so that the removal has been carried out before the view is built.
    world.Step();
    EXPECT_TRUE(View().visible.empty());
}

}  // namespace
}  // namespace tr
