/*
 * Checks the OpenGL renderer by what it draws: each test builds a small scene, renders it into a
 * hidden window and compares a few pixels with colours worked out by hand. The fixture owns the
 * world, the GL context, the renderer and a camera at the origin, and Draw renders one frame and
 * reads it back. Draw call counts, shaded pixel counts and logged errors are read from the
 * renderer or the world after a draw. Render settings are shared state that tests write directly,
 * and the fixture's world is a new one for each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "fixtures/TestWorld.h"
#include "platform/backend/sdl/GlRenderer.h"
#include "platform/backend/sdl/HiddenGlContext.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/InstancedRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UiDrawList.h"

namespace tr {
namespace {

// Half of it, 64, is the picture's middle. With a 60 degree field of view, a point x to the side
// at depth z lands 64 * (x / z) / tan(30°) pixels from the middle, or about 110.9 * x / z; the
// offsets in the tests come from this.
constexpr int kSize = 128;

struct Rgb {
    int r, g, b;
};

// Draws small scenes into a hidden 128 x 128 window and reads the pixels back.
class GlRendererTest : public ::testing::Test {
protected:
    // The order matters: the renderer can be initialised only once a context exists. Without a
    // context the test is skipped, but a renderer that fails to initialise in a working context is
    // a failure.
    void SetUp() override {
        std::string error;
        context = HiddenGlContext::Create(GlContextKind::Core33, kSize, kSize, &error);
        if (!context) GTEST_SKIP() << "No display server or OpenGL 3.3 core context: " << error;
        renderer = std::make_unique<GlRenderer>();
        ASSERT_TRUE(renderer->Initialise(&error)) << error;
        SceneObject& eye = world.Create("Camera");
        camera = &eye.AddComponent<Camera>();  // at the origin, looking along +z
        camera->fieldOfView = 60.0f;
    }
    // The renderer goes first, so that the context still exists while it is destroyed. After a
    // skip both pointers are null and the resets do nothing.
    void TearDown() override {
        renderer.reset();
        context.reset();
    }

    // Names the object after its material and leaves it unrotated. Passing the same mesh and
    // material pointers again makes objects that share them, which the instancing test depends on.
    MeshRenderer& Add(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, const Vector3& at) {
        SceneObject& object = world.Create(material->name);
        object.GetTransform().SetPosition(at);
        return object.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    }
    // Takes the direction in which the light travels, not the one towards its source: {-1, 0, 0}
    // lights surfaces that face +x.
    void Light(const Vector3& travel) {
        SceneObject& sun = world.Create("Sun");
        sun.GetTransform().SetRotation(Quaternion::LookRotation(travel));
        sun.AddComponent<DirectionalLight>();
    }
    Image Draw() {
        renderer->RenderFrame(kSize, kSize);
        Image picture;
        EXPECT_TRUE(renderer->ReadPixels(picture));
        return picture;
    }
    // Rows count from the bottom, so y = kSize - 1 is the top of the picture. Alpha is dropped.
    static Rgb At(const Image& image, int x, int y) {
        const std::uint8_t* p = image.At(x, y);
        return {p[0], p[1], p[2]};
    }

    // Declared first and so destroyed last, after the context and the renderer. The camera is a
    // plain pointer to a component that this world owns.
    test::TestWorld world;
    std::unique_ptr<HiddenGlContext> context;
    std::unique_ptr<GlRenderer> renderer;
    Camera* camera = nullptr;
};

TEST_F(GlRendererTest, SkyGradientFillsTheBackground) {
    RenderSettings& s = RenderSettings::Current();
    s.skyTopColor = {0, 0, 1, 1};
    s.skyHorizonColor = {0, 1, 0, 1};
    s.skyBottomColor = {1, 0, 0, 1};
    s.skyExponent = 1.0f;
    const Image picture = Draw();
    ASSERT_EQ(picture.width, kSize);
    // The view reaches only about 30 degrees up and down, so the outer rows show a mix and not the
    // pure colour. That is why they need just 100 while the horizon needs 240.
    const Rgb top = At(picture, 64, kSize - 1), middle = At(picture, 64, 64), bottom = At(picture, 64, 0);
    EXPECT_GT(top.b, 100);     // looking 30 degrees up: towards the top colour
    EXPECT_GT(middle.g, 240);  // the horizon
    EXPECT_GT(bottom.r, 100);  // below the horizon
    EXPECT_LT(middle.r + middle.b, 20);
}

TEST_F(GlRendererTest, LightFallsOnTheSideFacingIt) {
    RenderSettings::Current().ambientColor = {0.1f, 0.1f, 0.1f, 1.0f};
    Light({-1, 0, 0});  // travelling left: the right-hand side is lit
    Add(Primitives::Sphere(1.0f, 32, 16), Material::Create("White", Color::White()), {0, 0, 5});
    const Image picture = Draw();
    // A sphere of radius 1 at distance 5 reaches about 22 pixels from the middle, so 14 lands well
    // inside it on both the lit and the unlit side.
    const Rgb right = At(picture, 64 + 14, 64), left = At(picture, 64 - 14, 64);
    EXPECT_GT(right.r, 150);
    EXPECT_LT(left.r, 60);
    EXPECT_NEAR(left.r, 26, 12);  // ambient only: 0.1 of white
}

// Ambient is black, so the green box can only be bright through the light and the blue one only by
// being unlit.
TEST_F(GlRendererTest, FrontFacesFaceTheCameraAndUnlitIgnoresLight) {
    RenderSettings::Current().ambientColor = {0, 0, 0, 1};
    Light({0, 0, 1});  // from behind the camera onto the faces it sees
    Add(Primitives::Box({1, 1, 1}), Material::Create("Lit", Color(0, 1, 0, 1)), {-1, 0, 5});
    Add(Primitives::Box({1, 1, 1}), Material::Create("Unlit", Color(0, 0, 1, 1), false), {1, 0, 5});
    const Image picture = Draw();
    // With culling the wrong way round the box's inside (facing away from the light) would show.
    const int offset = static_cast<int>(64 * (1.0f / 5.0f) / std::tan(30.0f * 3.14159265f / 180.0f));
    EXPECT_GT(At(picture, 64 - offset, 64).g, 240);
    EXPECT_GT(At(picture, 64 + offset, 64).b, 240);
}

TEST_F(GlRendererTest, FogHidesFarSurfaces) {
    RenderSettings& s = RenderSettings::Current();
    s.fog = true;
    s.fogMode = FogMode::Linear;
    s.fogStartDistance = 5.0f;
    s.fogEndDistance = 20.0f;
    s.fogColor = {1, 0, 1, 1};
    // Keeps the wall, 100 away, inside the view; were it clipped, the pixel would show the sky and
    // say nothing about fog on surfaces.
    camera->farClipPlane = 500.0f;
    // The front of the wall is at 99.5, far past the fog's end at 20, so only the fog's magenta
    // may remain and none of the wall's green.
    Add(Primitives::Box({40, 40, 1}), Material::Create("Far wall", Color(0, 1, 0, 1), false), {0, 0, 100});
    const Rgb seen = At(Draw(), 64, 64);
    EXPECT_GT(seen.r, 250);
    EXPECT_LT(seen.g, 5);
    EXPECT_GT(seen.b, 250);
}

// Three objects share one mesh and one material, which is what lets them go out in a single call.
// The pixels are checked too, since a count of one would also fit a call that drew just one box.
TEST_F(GlRendererTest, RepeatedMeshesDrawInOneInstancedCall) {
    camera->clear = CameraClear::SolidColor;
    camera->backgroundColor = Color::Black();
    auto mesh = Primitives::Box({0.5f, 0.5f, 0.5f});
    auto red = Material::Create("Red", Color::Red(), false);
    for (int i = -1; i <= 1; ++i)
        Add(mesh, red, {static_cast<float>(i) * 1.5f, 0, 6});
    const Image picture = Draw();
    EXPECT_EQ(renderer->DrawCalls(), 1);
    // 110.9 * 1.5 / 6 gives 27 pixels. The front faces lie at 5.75, where a side box spans about
    // 24 to 34 pixels from the middle, so 27 falls on it.
    const int step = static_cast<int>(64 * (1.5f / 6.0f) / std::tan(30.0f * 3.14159265f / 180.0f));
    for (int i = -1; i <= 1; ++i)
        EXPECT_GT(At(picture, 64 + i * step, 64).r, 240) << i;
    EXPECT_LT(At(picture, 64 + step / 2, 64).r, 10);  // the gap between them
}

// One component holds both placements as matrices, relative to an object left at the origin.
// Besides the single call, the statistics must count two instances, and the middle must stay black
// because nothing is placed there.
TEST_F(GlRendererTest, FixedPlacementSetsDrawInOneCallAndStayOnTheGpu) {
    camera->clear = CameraClear::SolidColor;
    camera->backgroundColor = Color::Black();
    auto& set = world.Create("Posts").AddComponent<InstancedRenderer>(
        Primitives::Box({0.5f, 0.5f, 0.5f}), std::vector{Material::Create("Red", Color::Red(), false)});
    set.SetInstances({Matrix4x4::Translate({-1.5f, 0, 6}), Matrix4x4::Translate({1.5f, 0, 6})});
    const Image picture = Draw();
    EXPECT_EQ(renderer->DrawCalls(), 1);
    EXPECT_EQ(renderer->LastStats().instances, 2);
    const int step = static_cast<int>(64 * (1.5f / 6.0f) / std::tan(30.0f * 3.14159265f / 180.0f));
    EXPECT_GT(At(picture, 64 - step, 64).r, 240);
    EXPECT_GT(At(picture, 64 + step, 64).r, 240);
    EXPECT_LT(At(picture, 64, 64).r, 10);
}

TEST_F(GlRendererTest, SurfacesDissolveTowardsTheirDrawDistance) {
    camera->clear = CameraClear::SolidColor;
    camera->backgroundColor = Color::Black();
    camera->farClipPlane = 500.0f;
    // A wall 20 m away that is drawn to 21 m: it dissolves from 18.4 m, so about a third of it
    // shows, in a regular pattern; one drawn to 100 m shows whole.
    MeshRenderer& wall =
        Add(Primitives::Box({40, 40, 1}), Material::Create("White", Color::White(), false), {0, 0, 20.5f});
    // The wall's front is at 20, so 1 m of the 2.6 m between 18.4 and 21 is left: about 0.38 of
    // its pixels should show. The bounds below are wide because the pattern need not hit that
    // share exactly.
    wall.maxDrawDistance = 21.0f;
    // Share of bright pixels in the central 64 by 64 block. The wall reaches about 110 pixels from
    // the middle and so fills the block; a dark pixel there is a hole in the pattern, not the
    // wall's edge.
    auto share = [](const Image& picture) {
        int lit = 0;
        for (int y = 32; y < 96; ++y)
            for (int x = 32; x < 96; ++x)
                lit += picture.At(x, y)[0] > 128;
        return static_cast<float>(lit) / (64.0f * 64.0f);
    };
    const float thinned = share(Draw());
    EXPECT_GT(thinned, 0.1f);
    EXPECT_LT(thinned, 0.7f);
    wall.maxDrawDistance = 100.0f;
    EXPECT_GT(share(Draw()), 0.99f);
}

TEST_F(GlRendererTest, WaterRipplesMoveWithTime) {
    Light({0.3f, -1.0f, 0.4f});
    auto water = Material::Create("Water", Color(0.2f, 0.45f, 0.75f, 1.0f));
    water->shading = Shading::Water;
    // From 3 up and tilted 30 degrees down, the lowest 48 rows look between about 38 and 60
    // degrees down and meet the water 2 to 4 m ahead, well within the plane.
    camera->GetTransform().SetPositionAndRotation({0, 3, 0}, Quaternion::Euler(30, 0, 0));
    Add(Primitives::Plane(60.0f, 60.0f, 8), water, {0, 0, 20});
    const Image before = Draw();
    // Nothing else changes between the two pictures, so any difference comes from the time that
    // has passed.
    world.Step(45);  // three quarters of a second
    const Image after = Draw();
    int changed = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < kSize; ++x)
            changed += std::abs(before.At(x, y)[2] - after.At(x, y)[2]) > 2;
    EXPECT_GT(changed, 300);  // of the 6144 pixels of water looked at
    const Rgb seen = At(after, 64, 20);
    EXPECT_GT(seen.b, seen.r);  // blue water, not the magenta of a missing program
}

TEST_F(GlRendererTest, TheSunShinesFromWhereTheLightComes) {
    RenderSettings& s = RenderSettings::Current();
    // One colour for the whole sky, so that a bright spot can only be the sun. Its red is 0.2 *
    // 255 = 51, which the pixel far from the sun must stay close to.
    s.skyTopColor = s.skyHorizonColor = s.skyBottomColor = {0.2f, 0.3f, 0.6f, 1.0f};
    Light({0, -0.5f, -1});  // travelling towards the camera: the sun is ahead, a little up
    const Image picture = Draw();
    // The sun lies opposite to the travel, towards {0, 0.5, 1}: 110.9 * 0.5 is 55 pixels above the
    // middle, row 119.
    const int sunY = 64 + static_cast<int>(64 * 0.5f / std::tan(30.0f * 3.14159265f / 180.0f));
    const Rgb sun = At(picture, 64, sunY), away = At(picture, 10, 10);
    EXPECT_GT(sun.r, 240);
    EXPECT_GT(sun.g, 230);
    EXPECT_LT(away.r, 80);
}

TEST_F(GlRendererTest, BlendedDecalsDarkenTheSurfaceUnderThem) {
    Light({0.3f, -1.0f, 0.2f});
    RenderSettings::Current().cloudCoverage = 0.5f;
    camera->GetTransform().SetPositionAndRotation({0, 3, 0}, Quaternion::Euler(90, 0, 0));  // looking down
    Add(Primitives::Plane(20.0f, 20.0f, 1), Material::Create("Floor", Color::White(), false), {0, 0, 0});
    auto picture = std::make_shared<Image>(2, 2);
    // White at alpha 128, which the material's black tints to black at about half cover: 255 * (1
    // - 128 / 255) leaves 127 of the white floor.
    for (int i = 0; i < 4; ++i) {
        std::uint8_t* p = &picture->pixels[static_cast<std::size_t>(i) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = 128;
    }
    // The pixels were written directly, so the picture has to be marked as changed.
    picture->Touch();
    auto shade = Material::Create("Shade", Color(0, 0, 0, 1), false);
    shade->texture = picture;
    shade->transparent = true;
    // Together with the 0.01 lift this keeps the decal in front of the floor in the depth test, as
    // the two planes almost coincide.
    shade->depthOffset = 4.0f;
    Add(Primitives::Plane(1.0f, 1.0f, 1), shade, {0, 0.01f, 0});
    RenderSettings& look = RenderSettings::Current();
    look.fog = true;
    // Everything in view is about 3 to 4 m away, so fog that starts at 50 must leave both the
    // blended and the plain colour alone.
    look.fogStartDistance = 50.0f;
    look.fogEndDistance = 400.0f;
    const Image drawn = Draw();
    EXPECT_NEAR(At(drawn, 64, 64).r, 127, 4);  // half covered by black
    EXPECT_GT(At(drawn, 5, 5).r, 250);         // the floor beside it
}

TEST_F(GlRendererTest, UiListsBlendAndClipOverTheScene) {
    camera->clear = CameraClear::SolidColor;
    camera->backgroundColor = Color::Black();
    UiDrawList list;
    list.targetWidth = kSize;
    list.targetHeight = kSize;
    // Appends four corners and two triangles as one command. Indices count from the start of the
    // whole vertex list, hence base. Colours hold red in the lowest byte and alpha in the highest,
    // so 0x800000FF is red at half alpha. The clip rectangle is filled in each time but applies
    // only when the flag is set.
    auto quad = [&](float x, float y, float w, float h, std::uint32_t rgba, bool clip) {
        const auto base = static_cast<std::uint32_t>(list.vertices.size());
        list.vertices.push_back({x, y, 0, 0, rgba});
        list.vertices.push_back({x, y + h, 0, 1, rgba});
        list.vertices.push_back({x + w, y + h, 1, 1, rgba});
        list.vertices.push_back({x + w, y, 1, 0, rgba});
        UiDrawCommand command;
        command.firstIndex = static_cast<std::uint32_t>(list.indices.size());
        command.indexCount = 6;
        command.clip = clip;
        command.clipX = 0, command.clipY = 0, command.clipWidth = 64, command.clipHeight = kSize;
        list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        list.commands.push_back(command);
    };
    quad(0, 96, kSize, 32, 0xFF00FF00u, true);  // opaque green, clipped to the left half
    quad(0, 0, 32, 32, 0x800000FFu, false);     // half-transparent red, bottom-left
    Image texture(2, 2);
    for (int i = 0; i < 4; ++i) {
        std::uint8_t* p = texture.At(i % 2, i / 2);
        p[0] = 0, p[1] = 0, p[2] = 255, p[3] = 255;
    }
    quad(64, 0, 32, 32, 0xFFFFFFFFu, false);  // textured: blue from the picture
    // Set on the last command only, so the quad after it has no texture again. The command holds a
    // plain pointer, so the image must outlive the draw.
    list.commands.back().texture = &texture;
    quad(96, 0, 32, 32, 0xFFFFFFFFu, false);  // plain white again after the picture
    // The source hands out a pointer to the local list, so it is removed by its token before the
    // list goes away or is edited.
    const int token = Renderer::AddUiSource([&] { return &list; });
    const Image picture = Draw();
    Renderer::RemoveUiSource(token);
    EXPECT_GT(At(picture, 10, 110).g, 250);
    EXPECT_LT(At(picture, 100, 110).g, 5);  // clipped away
    EXPECT_NEAR(At(picture, 10, 10).r, 128, 3);
    EXPECT_GT(At(picture, 80, 10).b, 250);
    EXPECT_LT(At(picture, 80, 10).r, 5);
    EXPECT_GT(At(picture, 110, 10).r, 250) << "plain colour, not the picture drawn before it";

    // A list whose indices run past its vertices is refused rather than read out of bounds.
    list.indices.push_back(1000);
    list.indices.push_back(0);
    list.indices.push_back(1);
    list.commands.back().indexCount += 3;
    const int again = Renderer::AddUiSource([&] { return &list; });
    const Image second = Draw();
    Renderer::RemoveUiSource(again);
    // The green quad is valid in itself, yet it must vanish too: one bad index refuses the whole
    // list, with a single error logged.
    EXPECT_LT(At(second, 10, 110).g, 5);
    EXPECT_EQ(world.CountLog(LogSeverity::Error, "UI draw list"), 1);
}

TEST_F(GlRendererTest, ChangedMeshesAndPicturesAreUploadedAgain) {
    camera->clear = CameraClear::SolidColor;
    camera->backgroundColor = Color::Black();
    auto picture = std::make_shared<Image>(1, 1);
    picture->At(0, 0)[0] = 255, picture->At(0, 0)[3] = 255;
    auto material = Material::Create("Textured", Color::White(), false);
    material->texture = picture;
    auto mesh = Primitives::Box({1, 1, 1});
    Add(mesh, material, {0, 0, 4});
    // This first draw matters: it makes the renderer take up the red picture and the mesh, so the
    // later draws show whether it notices changes.
    EXPECT_GT(At(Draw(), 64, 64).r, 250);
    picture->At(0, 0)[0] = 0, picture->At(0, 0)[1] = 255;
    // Tells the renderer that the pixels differ; the Image pointer is still the same one.
    picture->Touch();
    const Rgb green = At(Draw(), 64, 64);
    EXPECT_LT(green.r, 5);
    EXPECT_GT(green.g, 250);
    // Moving the mesh's vertices away leaves the middle empty.
    for (Vector3& p : mesh->positions)
        p.x += 10.0f;
    // The bounds must follow the moved positions, and MarkChanged then announces the edit. At
    // depth 4 the view reaches only about 2.3 to each side, so a shift of 10 takes the box out of
    // sight.
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    EXPECT_LT(At(Draw(), 64, 64).g, 5);
}

TEST_F(GlRendererTest, ARoadDrawnFirstSparesTheGroundBeneathIt) {
    camera->clear = CameraClear::SolidColor;
    camera->backgroundColor = Color::Black();
    camera->farClipPlane = 200.0f;
    // A floor round the camera (nearer by its bounds) and a strip lying just on it ahead.
    Add(Primitives::Box({100, 0.2f, 100}), Material::Create("Ground", Color::Green(), false), {0, -1.1f, 0});
    auto road = Material::Create("Road", Color::Blue(), false);
    // The ground counts as nearer, so drawing by distance would shade it first and the road over
    // it again. Going first, the road fills the depth buffer and the ground beneath it is
    // rejected.
    road->order = DrawOrder::First;
    // The ground's top is at -1.0 and the road spans -1.0 to -0.98, so the road wins the depth
    // test wherever both are seen. It runs from 2 to 42 ahead.
    Add(Primitives::Box({4, 0.02f, 40}), road, {0, -0.99f, 22});
    // Must be switched on before the draw whose statistics are read below.
    renderer->CountShadedPixels(true);
    const Image picture = Draw();
    EXPECT_GT(At(picture, 64, 20).b, 240);                           // the road ahead
    EXPECT_GT(At(picture, 5, 50).g, 240);                            // the floor beside it
    EXPECT_LT(At(picture, 64, 120).b + At(picture, 64, 120).g, 10);  // above the horizon
    // Every floor pixel is shaded once: the ground's hidden under the road fail the depth test.
    long long floor = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const Rgb c = At(picture, x, y);
            floor += c.g > 128 || c.b > 128 ? 1 : 0;
        }
    }
    const auto& shaded = renderer->LastStats().shadedPixels;
    // Checked first because at() throws when the name is absent. The counts are kept by material
    // name.
    ASSERT_TRUE(shaded.count("Ground") && shaded.count("Road"));
    EXPECT_GT(shaded.at("Road"), 200);
    // Were the ground shaded under the road as well, the sum would exceed the visible floor by the
    // road's pixels. The 2 percent leaves room for edges.
    EXPECT_NEAR(static_cast<double>(shaded.at("Ground") + shaded.at("Road")), static_cast<double>(floor),
                floor * 0.02);
}

TEST_F(GlRendererTest, ABrokenMeshIsSkippedAndLeftAsItWas) {
    camera->clear = CameraClear::SolidColor;
    camera->backgroundColor = Color::Black();
    auto broken = Primitives::Box({1, 1, 1});
    broken->indices[5] = 4000;  // past the 24 vertices
    broken->MarkChanged();
    // A copy to compare with later: the renderer must skip the mesh without repairing the caller's
    // data.
    const auto indices = broken->indices;
    Add(broken, Material::Create("Broken", Color::Red(), false), {-1, 0, 5});
    Add(Primitives::Box({1, 1, 1}), Material::Create("Whole", Color::Blue(), false), {1, 0, 5});
    // Drawn twice, because an error reported on every frame would look right after a single one.
    Draw();
    const Image picture = Draw();
    EXPECT_EQ(world.CountLog(LogSeverity::Error, "cannot be drawn"), 1);  // once per edit
    EXPECT_EQ(broken->indices, indices);
    const int offset = static_cast<int>(64 * (1.0f / 5.0f) / std::tan(30.0f * 3.14159265f / 180.0f));
    // The broken box leaves plain background, while the whole one beside it is still drawn: one
    // bad mesh does not stop the frame.
    EXPECT_LT(At(picture, 64 - offset, 64).r, 5);
    EXPECT_GT(At(picture, 64 + offset, 64).b, 240);
}

}  // namespace
}  // namespace tr
