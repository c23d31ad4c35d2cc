/*
 * Builds small pages and inspects the draw list that a world step leaves behind: vertices in
 * pixels, indices, and commands that each cover a run of indices with one texture and clip
 * rectangle. A quad is four vertices and six indices, which is where the expected counts come
 * from. A command without a texture draws plain colour. Where sprites are cut into pieces, the
 * list is also rasterised in software and compared with a simple reference picture. The last test
 * runs two engines in turn to show that the roots and the list do not outlive their engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "SoftwareRaster.h"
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

// Packs red into the lowest byte and alpha into the highest, as the vertices hold it, so Rgba(255,
// 0, 0, 128) is 0x800000FF. The cast keeps the shift by 24 unsigned; otherwise an alpha of 128 or
// more would run into the sign bit of an int.
constexpr std::uint32_t Rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return r | (g << 8) | (b << 16) | (static_cast<std::uint32_t>(a) << 24);
}

// Matches the packed colour exactly, alpha included. Each quad of that colour adds four, so
// callers compare with multiples of four.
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
    EXPECT_EQ(list.commands[0].texture, nullptr) << "plain white: drawn without sampling the atlas";
    EXPECT_FALSE(list.commands[0].clip);
    // The 100 unit box is centred on pixel (640, 360), so it runs from 590 to 690 and from 310 to
    // 410. Vertices 0 and 2 are opposite corners.
    EXPECT_EQ(list.vertices[0].x, 590.0f);
    EXPECT_EQ(list.vertices[0].y, 310.0f);
    EXPECT_EQ(list.vertices[2].x, 690.0f);
    EXPECT_EQ(list.vertices[2].y, 410.0f);
    // Half alpha is 127.5 of 255 and rounds up to 128.
    EXPECT_EQ(list.vertices[0].rgba, Rgba(255, 0, 0, 128));
    EXPECT_EQ(list.targetWidth, 1280);

    // Twice the pixels: the same layout, twice as large.
    Screen::SetSize(2560, 1440);
    world.Step();
    // Both coordinates are the earlier ones doubled: 590 becomes 1180 and 410 becomes 820.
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
    // The parent's 0.5 times the sprite's 0.5 is 0.25, and 0.25 * 255 = 63.75 rounds to 64.
    EXPECT_EQ(UiRoot::FrameDrawList().vertices[0].rgba, Rgba(0, 0, 255, 64));
    box.SetAlpha(0.0f);
    world.Step();
    EXPECT_TRUE(UiRoot::FrameDrawList().vertices.empty());
    // Alpha goes back to full first, so that the empty list below can only come from the inactive
    // object.
    box.SetAlpha(1.0f);
    box.GetObject().SetActive(false);
    world.Step();
    EXPECT_TRUE(UiRoot::FrameDrawList().vertices.empty());
}

TEST_F(DrawListTest, SmallPageWithPanelClipSpritesAndAYellowRun) {
    // The font is dereferenced further down, so the test has to stop here if there is none.
    ASSERT_NE(Font::Regular(), nullptr);
    auto& panel = Add<Panel>("popup", nullptr, {0, 100, 0});
    panel.SetClipping(true);
    panel.SetSize(400, 200);
    panel.SetDepth(1);
    auto& background = Add<Sprite>("background", &panel.GetObject());
    background.SetSpriteName("Panel");
    background.SetType(SpriteType::Sliced);
    // The anchors stretch the background over the whole panel, so its size is not set by hand.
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
    // Only visible letters make quads: the spaces and the colour tags are left out, which gives 4
    // + 3 + 3 = 10 glyphs.
    const int glyphs = static_cast<int>(std::string("FuelLOWnow").size());
    // One quad for the star, nine for the sliced background, ten glyphs and one icon make 21
    // quads, or 84 vertices.
    EXPECT_EQ(list.vertices.size(), static_cast<std::size_t>(4 * (1 + 9 + glyphs + 1)));
    EXPECT_EQ(list.indices.size(), list.vertices.size() / 4 * 6);
    // Star, then the panel's sprites and glyphs: atlas (unclipped), atlas (clipped), the panel's
    // plain centre, font, atlas (the icon lies on that centre, so it keeps its place after it).
    ASSERT_EQ(list.commands.size(), 5u);
    EXPECT_FALSE(list.commands[0].clip);
    EXPECT_EQ(list.commands[0].texture, &SpriteAtlas::Default().Texture());
    EXPECT_EQ(list.commands[1].texture, &SpriteAtlas::Default().Texture());
    EXPECT_EQ(list.commands[2].texture, nullptr);
    EXPECT_EQ(list.commands[4].texture, &SpriteAtlas::Default().Texture());
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_TRUE(list.commands[i].clip);
        // The panel spans -200 to 200 across and 0 to 200 upwards around (0, 100). Adding the
        // screen centre of (640, 360) puts the clip's corner at (440, 360).
        EXPECT_EQ(list.commands[i].clipX, 440);
        EXPECT_EQ(list.commands[i].clipY, 360);
        EXPECT_EQ(list.commands[i].clipWidth, 400);
        EXPECT_EQ(list.commands[i].clipHeight, 200);
    }
    EXPECT_EQ(list.commands[3].texture, &Font::Regular()->Atlas());
    EXPECT_EQ(list.commands[3].indexCount, static_cast<std::uint32_t>(6 * glyphs));
    EXPECT_EQ(CountVertices(list, Rgba(255, 255, 0, 255)), 4 * 3) << "the three glyphs of the yellow run";
    // Seven white glyphs, the icon and the star make nine quads, or 36 vertices. The background is
    // tinted and does not count.
    EXPECT_EQ(CountVertices(list, Rgba(255, 255, 255, 255)), 4 * (glyphs - 3 + 2))
        << "white glyphs, icon, star";
    std::uint32_t covered = 0;
    for (const UiDrawCommand& command : list.commands)
        covered += command.indexCount;
    // The commands together must account for the whole index list, or some quads would go undrawn.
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
    // Takes the size from the image, 4 by 2, so the left edge lies at 640 - 2 = 638.
    picture.MakePixelPerfect();
    auto& bar = Add<Sprite>("bar", nullptr, {0, -100, 0});
    bar.SetSize(200, 20);
    bar.SetType(SpriteType::Filled);
    bar.SetFillAmount(0.25f);
    world.Step();
    const UiDrawList& list = UiRoot::FrameDrawList();
    ASSERT_EQ(list.commands.size(), 2u);
    // The command points at the very image that was handed over, not at a copy inside the atlas.
    EXPECT_EQ(list.commands[0].texture, image.get());
    EXPECT_EQ(list.vertices[0].x, 638.0f);
    EXPECT_EQ(list.vertices[2].u, 1.0f);
    // The bar's quad ends a quarter of the way along.
    EXPECT_EQ(list.vertices[4].x, 540.0f);
    EXPECT_EQ(list.vertices[5].x, 590.0f);
    bar.SetFillAmount(0.0f);
    world.Step();
    // An empty bar adds no quad at all, so only the picture's four vertices are left.
    EXPECT_EQ(UiRoot::FrameDrawList().vertices.size(), 4u);
}

TEST_F(DrawListTest, SpriteAtlasHasTheGamesIcons) {
    const SpriteAtlas& atlas = SpriteAtlas::Default();
    for (const char* name : {"Gas Station", "Motorbike", "Star", "Button", "Panel", "White"}) {
        const SpriteInfo* info = atlas.Find(name);
        ASSERT_NE(info, nullptr) << name;
        // Every icon has some ink and some clear texels.
        int ink = 0;
        // A texel counts as ink when its alpha, the fourth byte, is above 128.
        for (int y = 0; y < info->height; ++y)
            for (int x = 0; x < info->width; ++x)
                ink += atlas.Texture().At(info->x + x, info->y + y)[3] > 128;
        EXPECT_GT(ink, 0) << name;
        // These two may fill their whole rectangle, so they are let off the check for clear
        // texels.
        if (std::string(name) != "White" && std::string(name) != "Panel") {
            EXPECT_LT(ink, info->width * info->height) << name;
        }
    }
    EXPECT_EQ(atlas.Find("No Such Sprite"), nullptr);
    auto& unknown = Add<Sprite>("unknown");
    unknown.SetSpriteName("No Such Sprite");
    // Two frames are drawn, so a warning given on each build would be counted twice.
    world.Step(2);
    EXPECT_EQ(world.CountLog(LogSeverity::Warning, "No Such Sprite"), 1) << "warned once";
    EXPECT_EQ(UiRoot::FrameDrawList().commands[0].texture, nullptr) << "drawn as a plain box";
}

// Sprites drawn large are cut around their plain middle (drawn in the tint, without the texture)
// or their clear middle (left out); the picture is the one the whole textured quad gives.
TEST_F(DrawListTest, SpritesCutAroundAPlainOrClearMiddleLookTheSame) {
    // One sprite drawn at one size, and the kind of middle that the cut is expected to find there.
    struct Case {
        const char* sprite;
        SpriteType type;
        float size;
        SpriteArea middle;  // Mixed: drawn whole
    };
    const Case cases[] = {
        {"Circle", SpriteType::Simple, 230, SpriteArea::Plain},
        {"Ring", SpriteType::Simple, 96, SpriteArea::Clear},
        {"Knob", SpriteType::Simple, 150, SpriteArea::Plain},
        {"White", SpriteType::Filled, 120, SpriteArea::Plain},
        {"Circle", SpriteType::Simple, 40, SpriteArea::Mixed},    // smaller than its texels
        {"Gradient", SpriteType::Simple, 64, SpriteArea::Mixed},  // no uniform middle
        {"Button", SpriteType::Sliced, 130, SpriteArea::Plain},
        {"Frame", SpriteType::Sliced, 220, SpriteArea::Clear},
    };
    const SpriteAtlas& atlas = SpriteAtlas::Default();
    const Image& texture = atlas.Texture();
    auto& sprite = Add<Sprite>("sprite", nullptr, {10, -20, 0});
    sprite.SetColor(Color(0.9f, 0.3f, 0.1f, 1.0f));
    // The same sprite object goes through all the cases, so its name, type and size are all set
    // again before each step.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        sprite.SetSpriteName(c.sprite);
        sprite.SetType(c.type);
        sprite.SetSize(c.size, c.size);
        world.Step();
        const UiDrawList& list = UiRoot::FrameDrawList();
        const auto plain = std::count_if(list.commands.begin(), list.commands.end(),
                                         [](const UiDrawCommand& command) { return !command.texture; });
        // Only a plain middle is drawn without a texture, and it makes exactly one such command.
        EXPECT_EQ(plain, c.middle == SpriteArea::Plain ? 1 : 0);
        // A sliced sprite starts as a grid of three by three pieces, the others as a single quad.
        const std::size_t whole = c.type == SpriteType::Sliced ? 9 : 1;
        const std::size_t quads = list.indices.size() / 6;
        if (c.middle == SpriteArea::Mixed) {
            EXPECT_EQ(quads, whole);
        } else if (c.middle == SpriteArea::Clear) {
            // Leaving out a clear middle gives eight quads for both types: a simple sprite is cut
            // into nine around its middle, and a sliced one has nine already.
            EXPECT_EQ(quads, 8u);
        }
        if (c.type == SpriteType::Sliced) {
            // The middle of the picture: the tint, or the background through the frame.
            const Image drawn = test::RasteriseDrawList(list);
            const std::uint8_t* middle = drawn.At(640 + 10, 360 - 20);
            // The red channel is 0.9 * 255 = 229.5, rounded to 230, where the tint covers the
            // middle, and 40 where the background shows through.
            EXPECT_EQ(middle[0], c.middle == SpriteArea::Plain ? 230 : 40);
            // A sliced sprite keeps its borders unstretched, so one stretched quad would be no
            // fair reference for it.
            continue;
        }
        // The same sprite as one textured quad over the same pixels.
        const SpriteInfo& info = *atlas.Find(c.sprite);
        UiDrawList reference;
        reference.targetWidth = list.targetWidth;
        reference.targetHeight = list.targetHeight;
        // The sprite at (10, -20) is centred on pixel (650, 340). At size 230 it covers 535 to 765
        // across and 225 to 455 upwards.
        const float x0 = 650 - c.size / 2, y0 = 340 - c.size / 2, x1 = x0 + c.size, y1 = y0 + c.size;
        // The texture coordinates stop half a texel inside the icon, on the centres of its outer
        // texels, so that sampling at the edge does not blend in a neighbour from the atlas.
        const float u0 = (info.x + 0.5f) / texture.width, v0 = (info.y + 0.5f) / texture.height;
        const float u1 = (info.x + info.width - 0.5f) / texture.width;
        const float v1 = (info.y + info.height - 0.5f) / texture.height;
        // Taking the colour from the drawn list keeps the tint's rounding the same in both
        // pictures.
        const std::uint32_t rgba = list.vertices[0].rgba;
        reference.vertices = {
            {x0, y0, u0, v0, rgba}, {x1, y0, u1, v0, rgba}, {x1, y1, u1, v1, rgba}, {x0, y1, u0, v1, rgba}};
        reference.indices = {0, 1, 2, 0, 2, 3};
        reference.commands = {UiDrawCommand{&texture, 0, 6}};
        const Image expected = test::RasteriseDrawList(reference);
        const Image drawn = test::RasteriseDrawList(list);
        // note: this raster samples the nearest texel, so a texel boundary that falls on a pixel
        // centre can flip where a piece now ends; the real sampler blends and shows nothing.
        int differing = 0;
        for (std::size_t i = 0; i < drawn.pixels.size(); ++i)
            differing += drawn.pixels[i] != expected.pixels[i];
        // The allowance grows with the side of the sprite and not its area: at size 40 fewer than
        // 10 entries may differ, at size 230 fewer than 57.5. A wrong middle would go far beyond
        // that.
        EXPECT_LT(differing, c.size / 4);
        const std::uint8_t* middle = drawn.At(650, 340);
        const std::uint8_t* before = expected.At(650, 340);
        EXPECT_TRUE(std::equal(middle, middle + 4, before)) << "the middle itself";
    }
}

// Every bilinear sample of the full-size level inside a sprite's uniform areas reads only texels
// of that kind, so leaving the texture out there changes no pixel.
TEST_F(DrawListTest, UniformAreasReadOnlyUniformTexels) {
    const SpriteAtlas& atlas = SpriteAtlas::Default();
    const Image& texture = atlas.Texture();
    // Tells whether all texels that samples within the given rectangle can read are of one kind.
    // From 10.5 to 20.5 it visits texels 10 to 20. From 10 to 20 it visits 9 to 20, since a sample
    // on a texel's edge also reads the one before it.
    auto uniform = [&](SpriteArea area, float left, float bottom, float right, float top) {
        // A sample at t reads texels floor(t - 0.5) and the next, the next one with weight 0 at
        // whole t - 0.5.
        for (int y = static_cast<int>(std::floor(bottom - 0.5f));
             y <= static_cast<int>(std::ceil(top - 0.5f)); ++y) {
            for (int x = static_cast<int>(std::floor(left - 0.5f));
                 x <= static_cast<int>(std::ceil(right - 0.5f)); ++x) {
                const std::uint8_t* p = texture.At(x, y);
                // Plain needs full white as well as full alpha, because the tint alone must give
                // the same result. For a clear area only the alpha matters, as its colour is never
                // seen.
                const bool ok = area == SpriteArea::Plain
                                    ? p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255
                                    : p[3] == 0;
                if (!ok) return false;
            }
        }
        return true;
    };
    int inner = 0, centres = 0;
    for (const std::string& name : atlas.Names()) {
        SCOPED_TRACE(name);
        const SpriteInfo& info = *atlas.Find(name);
        if (info.inner != SpriteArea::Mixed) {
            ++inner;
            // The area has to stay half a texel inside the icon, or its samples would reach into
            // the neighbouring one.
            EXPECT_GE(info.innerLeft, info.x + 0.5f);
            EXPECT_LE(info.innerRight, info.x + info.width - 0.5f);
            EXPECT_TRUE(
                uniform(info.inner, info.innerLeft, info.innerBottom, info.innerRight, info.innerTop));
        }
        if (info.centre != SpriteArea::Mixed) {
            ++centres;
            // The centre is what remains between the four borders, the part that a sliced sprite
            // stretches.
            EXPECT_TRUE(uniform(info.centre, static_cast<float>(info.x + info.borderLeft),
                                static_cast<float>(info.y + info.borderBottom),
                                static_cast<float>(info.x + info.width - info.borderRight),
                                static_cast<float>(info.y + info.height - info.borderTop)));
        }
    }
    // Without these counts the loop would also pass if no sprite had a uniform area at all.
    EXPECT_GE(inner, 5) << "circles, rings, knobs, the coin and plain white";
    EXPECT_EQ(centres, 4) << "button, panel, frame and bar";
}

// Quads that lie apart share their texture's draw whatever was drawn between them; a quad over
// something drawn since keeps its place after it.
TEST_F(DrawListTest, QuadsJoinAnEarlierDrawOnlyWhenNothingSinceLiesUnderThem) {
    // The font's atlas is one of the expected textures, so the test cannot go on without it.
    ASSERT_NE(Font::Regular(), nullptr);
    const Image* atlas = &SpriteAtlas::Default().Texture();
    const Image* font = &Font::Regular()->Atlas();
    struct Case {
        const char* name;
        float lastX;  // of the second picture; the text is at 0
        std::vector<const Image*> textures;
    };
    // The text box spans -100 to 100. A picture 100 wide at 300 starts at 250 and is clear of it,
    // while at 0 it lies over the glyphs.
    const Case cases[] = {
        {"apart", 300, {atlas, font}},
        {"over the text", 0, {atlas, font, atlas}},
    };
    // note: the gradient has no uniform middle, so each picture stays one textured quad.
    auto& first = Add<Sprite>("first", nullptr, {-300, 0, 0});
    first.SetSpriteName("Gradient");
    first.SetSize(100, 100);
    auto& text = Add<Label>("text");
    text.SetSize(200, 60);
    text.SetText("Hello");
    auto& last = Add<Sprite>("last");
    last.SetSpriteName("Gradient");
    last.SetSize(100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        last.GetTransform().SetLocalPosition({c.lastX, 0, 0});
        world.Step();
        const UiDrawList& list = UiRoot::FrameDrawList();
        std::vector<const Image*> textures;
        for (const UiDrawCommand& command : list.commands)
            textures.push_back(command.texture);
        EXPECT_EQ(textures, c.textures);
        // Twelve indices mean that both pictures share the first draw. Six mean that the second
        // picture kept its own draw after the text.
        EXPECT_EQ(list.commands.front().indexCount, c.textures.size() == 2 ? 12u : 6u);
        std::uint32_t next = 0;
        for (const UiDrawCommand& command : list.commands) {
            // Joining a quad to an earlier draw must also move its indices there, so the runs may
            // leave no gap and may not overlap.
            EXPECT_EQ(command.firstIndex, next) << "commands lie one after another";
            next += command.indexCount;
        }
        EXPECT_EQ(next, list.indices.size());
    }
}

TEST_F(DrawListTest, RootsMergeInOrderAndTheListClearsWithoutRoots) {
    // This root and its sprite are created before the red one but must be drawn after it, so the
    // order has to come from the root order and not from creation.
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
    // Index 6 is the first of the second quad. On its own that root would count from 0, so merging
    // has to add the four vertices that come before it.
    EXPECT_EQ(list.indices[6], 4u) << "indices of the second root point at its own vertices";
    // Both quads are plain and have no texture, yet each root keeps its own command.
    EXPECT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[1].firstIndex, 6u);
    // There is no step after this: the list must be empty as soon as both roots are inactive, not
    // only at the next build.
    second.GetObject().SetActive(false);
    rootObject->SetActive(false);
    EXPECT_TRUE(UiRoot::FrameDrawList().vertices.empty());
}

// The roots, the frame list and the system that builds them belong to the engine: the next
// engine starts with none of the last one's, and builds its own roots with nothing reset by hand.
TEST(UiRootEngineTest, EachEngineStartsWithoutTheRootsAndDrawingOfTheLast) {
    // This test does not use the fixture, so it sets the window size itself. The checks below need
    // pixel (640, 360) to be the centre.
    Screen::SetSize(1280, 720);
    {
        // The inner block destroys the first world before the second is made, so the two engines
        // never exist together.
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
    // These checks come before the second world has made anything or taken a step, so whatever
    // they found would be left over from the first.
    EXPECT_TRUE(UiRoot::Roots().empty());
    EXPECT_TRUE(UiRoot::FrameDrawList().vertices.empty());
    EXPECT_FALSE(UiRoot::IsPointerOverUI(Vector2(640, 360)));
    auto& root = second.Create("UI Root").AddComponent<UiRoot>();
    for (const char* name : {"left", "right"})
        second.Create(name, &root.GetTransform()).AddComponent<Sprite>();
    second.Step();
    EXPECT_EQ(UiRoot::Roots().size(), 1u);
    // Two sprites of four vertices each. The full count shows that the second engine runs the
    // build itself.
    EXPECT_EQ(UiRoot::FrameDrawList().vertices.size(), 8u) << "built by the second engine each frame";
}

}  // namespace
}  // namespace tr
