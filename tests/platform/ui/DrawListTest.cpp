#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "UiFixture.h"
#include "platform/core/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UiTexture.h"

namespace tr {
namespace {

using DrawListTest = test::UiFixture;

constexpr std::uint32_t Rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return r | (g << 8) | (b << 16) | (static_cast<std::uint32_t>(a) << 24);
}

int CountVertices(const UiDrawList& list, std::uint32_t rgba) {
    return static_cast<int>(std::count_if(list.vertices.begin(), list.vertices.end(),
                                          [&](const UiVertex& v) { return v.rgba == rgba; }));
}

TEST_F(DrawListTest, SpriteLandsOnTheRightPixelsAtAnyWindowSize) {
    auto& sprite = Add<Sprite>("box", nullptr, {0, 0, 0});
    sprite.SetSize(100, 100);
    sprite.SetColor(Color(1, 0, 0, 0.5f));
    world.Step();
    const UiDrawList& list = UiRoot::FrameDrawList();
    ASSERT_EQ(list.vertices.size(), 4u);
    ASSERT_EQ(list.indices.size(), 6u);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, &SpriteAtlas::Default().Texture());
    EXPECT_FALSE(list.commands[0].clip);
    EXPECT_EQ(list.vertices[0].x, 590.0f);
    EXPECT_EQ(list.vertices[0].y, 310.0f);
    EXPECT_EQ(list.vertices[2].x, 690.0f);
    EXPECT_EQ(list.vertices[2].y, 410.0f);
    EXPECT_EQ(list.vertices[0].rgba, Rgba(255, 0, 0, 128));
    EXPECT_EQ(list.targetWidth, 1280);

    // Twice the pixels: the same layout, twice as large.
    Screen::SetSize(2560, 1440);
    world.Step();
    EXPECT_EQ(UiRoot::FrameDrawList().vertices[0].x, 1180.0f);
    EXPECT_EQ(UiRoot::FrameDrawList().vertices[2].y, 820.0f);
}

TEST_F(DrawListTest, AlphaMultipliesDownTheHierarchyAndInvisibleWidgetsAreSkipped) {
    auto& box = Add<Widget>("MessageContainer");
    auto& back = Add<Sprite>("back", &box.GetObject());
    back.SetColor(Color(0, 0, 1, 0.5f));
    box.SetAlpha(0.5f);
    world.Step();
    ASSERT_EQ(UiRoot::FrameDrawList().vertices.size(), 4u);
    EXPECT_EQ(UiRoot::FrameDrawList().vertices[0].rgba, Rgba(0, 0, 255, 64));
    box.SetAlpha(0.0f);
    world.Step();
    EXPECT_TRUE(UiRoot::FrameDrawList().vertices.empty());
    box.SetAlpha(1.0f);
    box.GetObject().SetActive(false);
    world.Step();
    EXPECT_TRUE(UiRoot::FrameDrawList().vertices.empty());
}

TEST_F(DrawListTest, SmallPageWithPanelClipSpritesAndAYellowRun) {
    ASSERT_NE(Font::Regular(), nullptr);
    auto& panel = Add<Panel>("popup", nullptr, {0, 100, 0});
    panel.SetClipping(true);
    panel.SetSize(400, 200);
    panel.SetDepth(1);
    auto& background = Add<Sprite>("background", &panel.GetObject());
    background.SetSpriteName("Panel");
    background.SetType(SpriteType::Sliced);
    background.SetAnchor(&panel);
    background.SetDepth(-1);
    background.SetColor(Color(0.1f, 0.1f, 0.2f, 1));
    auto& body = Add<Label>("body", &panel.GetObject(), {0, 20, 0});
    body.SetSize(380, 60);
    body.SetText("Fuel [FFFF00]LOW[-] now");
    auto& icon = Add<Sprite>("icon", &panel.GetObject(), {150, -60, 0});
    icon.SetSpriteName("Gas Station");
    icon.SetSize(48, 48);
    // Outside the panel: no clip, drawn first (the root's own panel has depth 0 < 1).
    auto& hud = Add<Sprite>("hud", nullptr, {-500, -300, 0});
    hud.SetSpriteName("Star");
    hud.SetSize(32, 32);
    world.Step();

    const UiDrawList& list = UiRoot::FrameDrawList();
    const int glyphs = static_cast<int>(std::string("FuelLOWnow").size());
    EXPECT_EQ(list.vertices.size(), static_cast<std::size_t>(4 * (1 + 9 + glyphs + 1)));
    EXPECT_EQ(list.indices.size(), list.vertices.size() / 4 * 6);
    // Star, then the panel's sprites and glyphs: atlas (unclipped), atlas (clipped), font, atlas.
    ASSERT_EQ(list.commands.size(), 4u);
    EXPECT_FALSE(list.commands[0].clip);
    EXPECT_EQ(list.commands[0].texture, &SpriteAtlas::Default().Texture());
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_TRUE(list.commands[i].clip);
        EXPECT_EQ(list.commands[i].clipX, 440);
        EXPECT_EQ(list.commands[i].clipY, 360);
        EXPECT_EQ(list.commands[i].clipWidth, 400);
        EXPECT_EQ(list.commands[i].clipHeight, 200);
    }
    EXPECT_EQ(list.commands[2].texture, &Font::Regular()->Atlas());
    EXPECT_EQ(list.commands[2].indexCount, static_cast<std::uint32_t>(6 * glyphs));
    EXPECT_EQ(CountVertices(list, Rgba(255, 255, 0, 255)), 4 * 3) << "the three glyphs of the yellow run";
    EXPECT_EQ(CountVertices(list, Rgba(255, 255, 255, 255)), 4 * (glyphs - 3 + 2))
        << "white glyphs, icon, star";
    std::uint32_t covered = 0;
    for (const UiDrawCommand& command : list.commands)
        covered += command.indexCount;
    EXPECT_EQ(covered, list.indices.size());
    for (const UiVertex& v : list.vertices) {
        EXPECT_GE(v.u, 0.0f);
        EXPECT_LE(v.u, 1.0f);
        EXPECT_GE(v.v, 0.0f);
        EXPECT_LE(v.v, 1.0f);
    }
}

TEST_F(DrawListTest, RuntimeTextureAndFilledSprite) {
    auto image = std::make_shared<Image>(4, 2);
    auto& picture = Add<UiTexture>("advert", nullptr, {0, 0, 0});
    picture.SetImage(image);
    picture.MakePixelPerfect();
    auto& bar = Add<Sprite>("bar", nullptr, {0, -100, 0});
    bar.SetSize(200, 20);
    bar.SetType(SpriteType::Filled);
    bar.SetFillAmount(0.25f);
    world.Step();
    const UiDrawList& list = UiRoot::FrameDrawList();
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].texture, image.get());
    EXPECT_EQ(list.vertices[0].x, 638.0f);
    EXPECT_EQ(list.vertices[2].u, 1.0f);
    // The bar's quad ends a quarter of the way along.
    EXPECT_EQ(list.vertices[4].x, 540.0f);
    EXPECT_EQ(list.vertices[5].x, 590.0f);
    bar.SetFillAmount(0.0f);
    world.Step();
    EXPECT_EQ(UiRoot::FrameDrawList().vertices.size(), 4u);
}

TEST_F(DrawListTest, SpriteAtlasHasTheGamesIcons) {
    const SpriteAtlas& atlas = SpriteAtlas::Default();
    for (const char* name : {"Gas Station", "Motorbike", "Star", "Button", "Panel", "White"}) {
        const SpriteInfo* info = atlas.Find(name);
        ASSERT_NE(info, nullptr) << name;
        // Every icon has some ink and some clear texels.
        int ink = 0;
        for (int y = 0; y < info->height; ++y)
            for (int x = 0; x < info->width; ++x)
                ink += atlas.Texture().At(info->x + x, info->y + y)[3] > 128;
        EXPECT_GT(ink, 0) << name;
        if (std::string(name) != "White" && std::string(name) != "Panel") {
            EXPECT_LT(ink, info->width * info->height) << name;
        }
    }
    EXPECT_EQ(atlas.Find("No Such Sprite"), nullptr);
    auto& unknown = Add<Sprite>("unknown");
    unknown.SetSpriteName("No Such Sprite");
    world.Step(2);
    EXPECT_EQ(world.CountLog(LogSeverity::Warning, "No Such Sprite"), 1) << "warned once";
    EXPECT_EQ(UiRoot::FrameDrawList().commands[0].texture, nullptr) << "drawn as a plain box";
}

TEST_F(DrawListTest, RootsMergeInOrderAndTheListClearsWithoutRoots) {
    auto& second = world.Create("Popup Root").AddComponent<UiRoot>();
    second.SetRootOrder(10);
    auto& top = world.Create("top", &second.GetTransform()).AddComponent<Sprite>();
    top.SetColor(Color::Green());
    auto& below = Add<Sprite>("below");
    below.SetColor(Color::Red());
    world.Step();
    const UiDrawList& list = UiRoot::FrameDrawList();
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_EQ(list.vertices[0].rgba, Rgba(255, 0, 0, 255));
    EXPECT_EQ(list.vertices[4].rgba, Rgba(0, 255, 0, 255));
    EXPECT_EQ(list.indices[6], 4u) << "indices of the second root point at its own vertices";
    EXPECT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[1].firstIndex, 6u);
    second.GetObject().SetActive(false);
    rootObject->SetActive(false);
    EXPECT_TRUE(UiRoot::FrameDrawList().vertices.empty());
}

// The roots, the frame list and the system that builds them belong to the engine: the next
// engine starts with none of the last one's, and builds its own roots with nothing reset by hand.
TEST(UiRootEngineTest, EachEngineStartsWithoutTheRootsAndDrawingOfTheLast) {
    Screen::SetSize(1280, 720);
    {
        test::TestWorld first;
        auto& root = first.Create("UI Root").AddComponent<UiRoot>();
        auto& box = first.Create("box", &root.GetTransform()).AddComponent<Sprite>();
        box.SetSize(100, 100);
        box.SetTakesEvents(true);
        first.Step();
        ASSERT_EQ(UiRoot::Roots().size(), 1u);
        ASSERT_EQ(UiRoot::FrameDrawList().vertices.size(), 4u);
        ASSERT_TRUE(UiRoot::IsPointerOverUI(Vector2(640, 360)));
    }
    test::TestWorld second;
    EXPECT_TRUE(UiRoot::Roots().empty());
    EXPECT_TRUE(UiRoot::FrameDrawList().vertices.empty());
    EXPECT_FALSE(UiRoot::IsPointerOverUI(Vector2(640, 360)));
    auto& root = second.Create("UI Root").AddComponent<UiRoot>();
    for (const char* name : {"left", "right"})
        second.Create(name, &root.GetTransform()).AddComponent<Sprite>();
    second.Step();
    EXPECT_EQ(UiRoot::Roots().size(), 1u);
    EXPECT_EQ(UiRoot::FrameDrawList().vertices.size(), 8u) << "built by the second engine each frame";
}

}  // namespace
}  // namespace tr
