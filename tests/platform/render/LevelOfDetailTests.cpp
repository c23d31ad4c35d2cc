#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/TestWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/InstancedRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderCollector.h"
#include "platform/render/RenderSettings.h"

namespace tr {
namespace {

// A camera at the origin looking along +z with a 60 degree view into a 1280 x 720 window: one
// metre of error at distance d covers 720 / (2 tan 30) / d = 623.5 / d pixels.
class LevelOfDetailTest : public ::testing::Test {
protected:
    LevelOfDetailTest() {
        camera = &world.Create("Camera").AddComponent<Camera>();
        camera->fieldOfView = 60.0f;
        camera->farClipPlane = 5000.0f;
        camera->lodErrorPixels = 2.5f;
        material = Material::Create("Grey", Color::Gray());
    }

    MeshRenderer& Add(const Vector3& at, const std::shared_ptr<Mesh>& mesh = nullptr) {
        SceneObject& object = world.Create("Thing");
        object.GetTransform().SetPosition(at);
        return object.AddComponent<MeshRenderer>(mesh ? mesh : Primitives::Box(Vector3::One()), material);
    }

    CameraView View(const RenderCollector::Options& options = {}) {
        return collector.BuildView(*camera, 1280, 720, options);
    }

    test::TestWorld world;
    Camera* camera = nullptr;
    std::shared_ptr<Material> material;
    RenderCollector collector;
};

TEST_F(LevelOfDetailTest, TheCoarsestLevelWithinThePixelBudgetIsDrawn) {
    auto full = Primitives::Box(Vector3::One());
    auto middle = Primitives::Box(Vector3::One());
    auto coarse = Primitives::Box(Vector3::One());
    // Errors 0.1 m and 1 m stay within 2.5 pixels from 24.9 m and 249 m on.
    struct Case {
        float distance;
        const Mesh* drawn;
    };
    const Case cases[] = {
        {10.0f, full.get()},     // near: the full mesh
        {30.0f, middle.get()},   // past 24.9 m
        {200.0f, middle.get()},  // short of 249 m
        {300.0f, coarse.get()},  // past it
    };
    for (const Case& c : cases) {
        MeshRenderer& renderer = Add({0.0f, 0.0f, c.distance + 0.5f}, full);
        renderer.lodLevels = {{middle, 0.1f}, {coarse, 1.0f}};
        const CameraView view = View();
        ASSERT_EQ(view.opaque.size(), 1u) << c.distance;
        EXPECT_EQ(view.opaque[0].mesh.get(), c.drawn) << c.distance;
        renderer.GetObject().SetActive(false);
    }
}

// Fog thins out what a far level's error can show: at half fog a level may stray twice as far.
// Levels 0.1 m and 1 m switch at 24.9 m and 249 m without fog.
TEST_F(LevelOfDetailTest, FogLetsFoggedSurfacesTakeCoarserLevels) {
    auto full = Primitives::Box(Vector3::One());
    auto middle = Primitives::Box(Vector3::One());
    auto coarse = Primitives::Box(Vector3::One());
    RenderSettings& look = RenderSettings::Current();
    look.fog = true;
    look.fogMode = FogMode::Linear;
    look.fogStartDistance = 0.0f;
    look.fogEndDistance = 400.0f;
    auto unfogged = Material::Create("Glow", Color::White());
    unfogged->fogged = false;
    struct Case {
        float distance;
        bool fogged;
        const Mesh* drawn;
    };
    const Case cases[] = {
        {200.0f, false, middle.get()},  // no fog on it: the plain budget, short of 249 m
        {200.0f, true, coarse.get()},   // half fogged: 1 m shows as 1.56 px
        {24.0f, false, full.get()},     // no fog on it: 0.1 m shows as 2.60 px, past 2.5 px
        {24.0f, true, middle.get()},    // 6 % fog: 2.44 px
        {15.0f, true, full.get()},      // 3.75 % fog: 4.00 px
    };
    for (const Case& c : cases) {
        MeshRenderer& renderer = Add({0.0f, 0.0f, c.distance + 0.5f}, full);
        if (!c.fogged) renderer.SetMaterial(unfogged);
        renderer.lodLevels = {{middle, 0.1f}, {coarse, 1.0f}};
        const CameraView view = View();
        ASSERT_EQ(view.opaque.size(), 1u) << c.distance;
        EXPECT_EQ(view.opaque[0].mesh.get(), c.drawn) << c.distance << (c.fogged ? " fogged" : "");
        renderer.GetObject().SetActive(false);
    }
}

// A mesh that carries morph heights slides towards its next level over the last 40 % of the
// distance before the swap (0 up to 0.6 of it, 1 at it); one without them never morphs. The 1 m
// level takes over at 249.4 m.
TEST_F(LevelOfDetailTest, MorphingMeshesReachTheNextLevelAtTheSwap) {
    auto morphing = Primitives::Box(Vector3::One());
    morphing->morphHeights.assign(morphing->positions.size(), 0.5f);
    morphing->uvs.clear();
    auto plain = Primitives::Box(Vector3::One());
    auto coarse = Primitives::Box(Vector3::One());
    const float swap = 623.54f / 2.5f;
    struct Case {
        float distance;
        bool morphs;
        float morph;
    };
    const Case cases[] = {
        {0.5f * swap, true, 0.0f},     // well short of the swap: not yet
        {0.75f * swap, true, 0.375f},  // (0.75 - 0.6) / 0.4
        {0.99f * swap, true, 0.975f},  // nearly there
        {0.99f * swap, false, 0.0f},   // a mesh without morph heights
    };
    for (const Case& c : cases) {
        MeshRenderer& renderer = Add({0.0f, 0.0f, c.distance + 0.5f}, c.morphs ? morphing : plain);
        renderer.lodLevels = {{coarse, 1.0f}};
        const CameraView view = View();
        ASSERT_EQ(view.opaque.size(), 1u) << c.distance;
        EXPECT_NE(view.opaque[0].mesh.get(), coarse.get()) << c.distance;
        EXPECT_NEAR(view.opaque[0].morph, c.morph, 0.01f) << c.distance;
        renderer.GetObject().SetActive(false);
    }
}

// The lowest graphics tier's settings: every distance (the fog's, a renderer's own limit, a
// layer's) shrinks to the kept share, details are left out, and cheaper levels come sooner.
TEST_F(LevelOfDetailTest, TheDrawnShareOfDistancesDetailsAndBudgetFollowTheSettings) {
    RenderSettings& look = RenderSettings::Current();
    look.fog = true;
    look.fogMode = FogMode::Linear;
    look.fogStartDistance = 100.0f;
    look.fogEndDistance = 1000.0f;
    auto coarse = Primitives::Box(Vector3::One());
    struct Case {
        float scale;
        bool details;
        float lodScale;
        float distance;
        float limit;
        bool detail;
        bool drawn;
        bool coarseLevel;
    };
    const Case cases[] = {
        {1.0f, true, 1.0f, 800.0f, 0.0f, false, true, true},      // everything drawn as set
        {0.6f, true, 1.0f, 800.0f, 0.0f, false, false, false},    // past 60 % of the fog's end
        {0.6f, true, 1.0f, 500.0f, 0.0f, false, true, true},      // within it
        {0.6f, true, 1.0f, 250.0f, 350.0f, false, false, false},  // past 60 % of its own limit
        {1.0f, true, 1.0f, 250.0f, 350.0f, false, true, true},    // within its full limit
        {1.0f, false, 1.0f, 50.0f, 0.0f, true, false, false},     // a detail, details off
        {1.0f, true, 1.0f, 50.0f, 0.0f, true, true, false},       // a detail, details on
        {1.0f, true, 1.0f, 200.0f, 0.0f, false, true, false},     // 1 m shows as 2.8 px at 11 % fog
        {1.0f, true, 2.0f, 200.0f, 0.0f, false, true, true},      // a doubled budget takes it
    };
    for (const Case& c : cases) {
        look.drawDistanceScale = c.scale;
        look.drawDetails = c.details;
        look.lodErrorScale = c.lodScale;
        MeshRenderer& renderer = Add({0.0f, 0.0f, c.distance + 0.5f});
        renderer.maxDrawDistance = c.limit;
        renderer.detail = c.detail;
        renderer.lodLevels = {{coarse, 1.0f}};
        const CameraView view = View();
        ASSERT_EQ(view.opaque.size(), c.drawn ? 1u : 0u) << c.distance << " scale " << c.scale;
        if (c.drawn) {
            EXPECT_EQ(view.opaque[0].mesh.get() == coarse.get(), c.coarseLevel) << c.distance;
        }
        renderer.GetObject().SetActive(false);
    }
}

TEST_F(LevelOfDetailTest, AnOwnDrawDistanceCutsAndDissolvesButTheFarPlaneAndFogDoNot) {
    MeshRenderer& limited = Add({0.0f, 0.0f, 100.0f});
    limited.maxDrawDistance = 150.0f;
    MeshRenderer& beyond = Add({2.0f, 0.0f, 200.0f});
    beyond.maxDrawDistance = 150.0f;
    MeshRenderer& unlimited = Add({-2.0f, 0.0f, 400.0f}, Primitives::Sphere(0.5f, 8, 4));
    CameraView view = View();
    ASSERT_EQ(view.opaque.size(), 2u);
    for (const DrawBatch& batch : view.opaque) {
        if (batch.instances[0](2, 3) == 100.0f) {
            EXPECT_FLOAT_EQ(batch.fadeEnd, 150.0f);
            EXPECT_FLOAT_EQ(batch.fadeStart, 150.0f * 0.875f);
        } else {
            EXPECT_EQ(batch.fadeEnd, 0.0f);  // cut by the far plane: no dissolve of its own
        }
    }
    EXPECT_EQ(std::count(view.visible.begin(), view.visible.end(), &beyond), 0);
    // A limit past where the fog hides everything dissolves nothing either.
    RenderSettings& look = RenderSettings::Current();
    look.fog = true;
    look.fogMode = FogMode::Linear;
    look.fogStartDistance = 10.0f;
    look.fogEndDistance = 120.0f;
    view = View();
    ASSERT_EQ(view.opaque.size(), 1u);
    EXPECT_EQ(view.opaque[0].fadeEnd, 0.0f);
    EXPECT_EQ(std::count(view.visible.begin(), view.visible.end(), &unlimited), 0);  // hidden by the fog
}

TEST_F(LevelOfDetailTest, SurfacesHiddenByTheFogAreLeftOutUnlessTheFogPassesThemBy) {
    RenderSettings& look = RenderSettings::Current();
    look.fog = true;
    look.fogMode = FogMode::Linear;
    look.fogEndDistance = 300.0f;
    auto glowing = Material::Create("Beacon", Color::Red(), false);
    glowing->fogged = false;
    Add({0.0f, 0.0f, 200.0f});
    Add({1.0f, 0.0f, 400.0f});
    Add({-1.0f, 0.0f, 400.0f}).SetMaterial(glowing);
    const CameraView view = View();
    EXPECT_FLOAT_EQ(view.viewDistance, 300.0f);
    ASSERT_EQ(view.opaque.size(), 2u);
    int beacons = 0;
    for (const DrawBatch& batch : view.opaque)
        beacons += batch.material == glowing;
    EXPECT_EQ(beacons, 1);
    // Exponential fog hides everything where 511/512 of the colour is fog.
    look.fogMode = FogMode::Exponential;
    look.fogDensity = 0.01f;
    EXPECT_NEAR(look.FogHiddenDistance(), std::log(512.0f) / 0.01f, 0.01f);
    look.fog = false;
    EXPECT_TRUE(std::isinf(look.FogHiddenDistance()));
}

TEST_F(LevelOfDetailTest, WorldCopiesAreOnlyThoseTheVisibleDistanceReaches) {
    // 60 m from the +x edge of a 1000 m map, looking along +x.
    camera->GetTransform().SetPositionAndRotation({440.0f, 0.0f, 0.0f}, Quaternion::Euler(0.0f, 90.0f, 0.0f));
    MeshRenderer& scenery = Add({-480.0f, 0.0f, 0.0f});  // near the -x edge: its copy is 80 m ahead
    scenery.repeatsAcrossWorldEdges = true;
    RenderCollector::Options options;
    options.wrapMapSize = 1000.0f;
    EXPECT_EQ(View(options).drawnRenderers, 1);
    // With fog hiding everything past 50 m, the view no longer reaches across the edge.
    RenderSettings& look = RenderSettings::Current();
    look.fog = true;
    look.fogEndDistance = 50.0f;
    EXPECT_EQ(View(options).drawnRenderers, 0);
}

TEST_F(LevelOfDetailTest, InstancedRenderersShareTheirFixedPlacementsAcrossCopies) {
    SceneObject& object = world.Create("Trees");
    auto full = Primitives::Box(Vector3::One());
    auto far = Primitives::Box(Vector3::One() * 0.5f);
    auto& trees = object.AddComponent<InstancedRenderer>(full, std::vector{material});
    std::vector<Matrix4x4> placements;
    placements.reserve(5);
    for (int i = 0; i < 5; ++i)
        placements.push_back(Matrix4x4::Translate({static_cast<float>(i) * 3.0f - 6.0f, 0.0f, -480.0f}));
    trees.SetInstances(placements);
    trees.lodLevels = {{far, 1.0f}};
    trees.repeatsAcrossWorldEdges = true;
    EXPECT_NEAR(trees.WorldBounds().Min().x, -6.5f, 1e-4f);
    EXPECT_NEAR(trees.WorldBounds().Max().x, 6.5f, 1e-4f);
    camera->farClipPlane = 1500.0f;
    RenderCollector::Options options;
    options.wrapMapSize = 1000.0f;

    // Near the +z edge of a 1000 m map, looking across it: the trees by the -z edge are behind,
    // their copy one map further on is 120 m ahead.
    camera->GetTransform().SetPosition({0.0f, 0.0f, 400.0f});
    CameraView view = View(options);
    ASSERT_EQ(view.opaque.size(), 1u);
    EXPECT_EQ(view.opaque[0].fixedInstances, trees.Instances());
    EXPECT_TRUE(view.opaque[0].instances.empty());
    EXPECT_EQ(view.opaque[0].InstanceCount(), 5u);
    EXPECT_EQ(view.opaque[0].offset, Vector3(0.0f, 0.0f, 1000.0f));
    EXPECT_EQ(view.opaque[0].mesh, full);  // 1 m at 120 m is 5 pixels: the full mesh

    // From 880 m the far level, at the trees' own place.
    camera->GetTransform().SetPosition({0.0f, 0.0f, -1360.0f});
    view = View(options);
    ASSERT_EQ(view.opaque.size(), 1u);
    EXPECT_EQ(view.opaque[0].mesh, far);
    EXPECT_EQ(view.opaque[0].offset, Vector3::Zero());

    const std::uint64_t version = trees.Instances()->version;
    trees.SetInstances(placements);
    EXPECT_GT(trees.Instances()->version, version);
}

}  // namespace
}  // namespace tr
