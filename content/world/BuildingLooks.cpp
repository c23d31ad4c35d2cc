/*
 * Turns a map's building blueprints into merged meshes, one object per world tile, each with a
 * detailed mesh and a simpler one for distance. AddMerged sorts the buildings by tile and
 * BuildTile runs AddBuilding over them twice, once per level. Each building's look comes from
 * PlanFor, which depends only on the map and the building's index, so both levels agree on shape
 * and colour. Faces go into three builders, for façades, shop fronts and plain surfaces, and
 * Combine joins these as submeshes in the same order as the slots from Materials. Pictures and
 * materials are made on first use and then shared.
 */
#include "content/world/BuildingLooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "content/world/WorldTiles.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SolidBuilder.h"
#include "platform/scene/Scene.h"

namespace tr {
namespace {

constexpr Color kRoofDeck{0.40f, 0.40f, 0.41f};
constexpr Color kPlantRoom{0.64f, 0.64f, 0.63f};

// The number of colours is tied to the 5.999 factor in PlanFor; the town walls and roofs are tied
// to 4.999 and 2.999 in the same way.
constexpr std::array<Color, 6> kCityWalls{{{0.82f, 0.80f, 0.76f},
                                           {0.70f, 0.69f, 0.67f},
                                           {0.80f, 0.71f, 0.58f},
                                           {0.66f, 0.43f, 0.34f},
                                           {0.62f, 0.67f, 0.73f},
                                           {0.88f, 0.86f, 0.80f}}};
constexpr std::array<Color, 5> kTownWalls{{{0.94f, 0.92f, 0.87f},
                                           {0.93f, 0.86f, 0.68f},
                                           {0.89f, 0.75f, 0.52f},
                                           {0.89f, 0.68f, 0.58f},
                                           {0.78f, 0.83f, 0.71f}}};
constexpr std::array<Color, 3> kTownRoofs{
    {{0.63f, 0.30f, 0.20f}, {0.31f, 0.33f, 0.37f}, {0.47f, 0.31f, 0.22f}}};

// Alpha is set to 1 whatever the input had, and nothing is clamped; the callers here pass factors
// below 1 to darken.
Color Scaled(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, 1.0f}; }

/// A building's own numbers, 0..1, from its index (the same building always gets the same).
float Roll(std::size_t index, std::uint32_t salt) {
    // Multiplication binds tighter than ^, so index and salt are each spread out before they are
    // mixed. Unsigned overflow wraps, which the mixing relies on. A separate salt for each choice
    // keeps a building's choices from moving together.
    std::uint32_t h = static_cast<std::uint32_t>(index) * 2654435761u ^ salt * 40503u;
    h = (h ^ (h >> 16)) * 2246822519u;
    h ^= h >> 13;
    // Uses the low 16 bits, so both 0 and exactly 1 can come out.
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

/// What one building is made of, chosen from its size and its numbers.
struct Plan {
    float width = 10.0f, height = 10.0f, depth = 10.0f;
    /// Top of the shop-front band (0: none) and of the walls under a pitched roof, metres.
    float shopTop = 0.0f;
    // Left at 0 for flat-roofed buildings, which do not read it.
    float eaves = 0.0f;
    /// Storey height and bay width the façade picture repeats at, metres.
    float storey = 3.2f;
    float bay = 3.2f;
    bool stepped = false;
    bool pitched = false;
    bool hipped = false;
    Color wall;
    Color roof;
};

Plan PlanFor(const MapBlueprint& map, std::size_t index) {
    const BuildingBlueprint& b = map.Buildings[index];
    Plan plan;
    plan.width = b.Size.x;
    plan.height = b.Size.y;
    plan.depth = b.Size.z;
    // Storeys come out between 3.0 and 3.6 m and bays between 2.6 and 3.8 m. These are targets:
    // Walls stretches them so a whole number fits.
    plan.storey = 3.0f + 0.6f * Roll(index, 1);
    plan.bay = 2.6f + 1.2f * Roll(index, 2);
    if (map.MapIndex == 0) {
        // Just under the colour count, because Roll can return 1: 5.999 truncates to 5, the last
        // colour, where a factor of 6 would index past the end.
        plan.wall = kCityWalls[static_cast<std::size_t>(Roll(index, 3) * 5.999f)];
        plan.shopTop = plan.height > 10.0f ? 4.2f : 3.6f;
        // Salt 4 also decides hipped roofs in the other branch; a building goes through only one
        // of the two, so the choices do not clash.
        plan.stepped = plan.height > 28.0f && Roll(index, 4) < 0.6f;
        plan.roof = kRoofDeck;
    } else {
        plan.wall = kTownWalls[static_cast<std::size_t>(Roll(index, 3) * 4.999f)];
        plan.roof = kTownRoofs[static_cast<std::size_t>(Roll(index, 5) * 2.999f)];
        plan.pitched = true;
        plan.hipped = Roll(index, 4) < 0.35f;
        // The roof takes 0.4 of the shorter side, but at most 45% of the height so walls remain
        // beneath it. A 10 x 14 m house 8 m tall would want 4 m, is held to 3.6 m, and gets its
        // eaves at 4.4 m.
        const float rise = std::clamp(std::min(plan.width, plan.depth) * 0.4f, 2.0f, plan.height * 0.45f);
        plan.eaves = plan.height - rise;
    }
    return plan;
}

/// Adds the walls of a block from `y0` to `y1` over a footprint of `w` x `d` centred on the local
/// origin: façade bays, whole bays along each side and whole storeys counted from `storeyBase`.
void Walls(SolidBuilder& b, float w, float d, float y0, float y1, float storeyBase, const Plan& plan) {
    // Skips bands too thin to see. Callers pass y0 no lower than storeyBase, so this also keeps
    // the division by y1 - storeyBase away from zero.
    if (y1 - y0 < 0.05f) return;
    // Rounds to whole storeys, so the picture is not cut off at the top. Walls from 4.2 to 20 m
    // with 3.2 m storeys give 15.8 / 3.2 = 4.9, so 5 storeys of 3.16 m.
    const float floors = std::max(1.0f, std::round((y1 - storeyBase) / plan.storey));
    // A band that starts above storeyBase begins part way up the picture count. A tower from 23.4
    // to 30 m over a base of 4.2 has 8 storeys in all and starts at 19.2 / 25.8 * 8 = 5.95, close
    // to the sixth floor line of the block below.
    const float vs = (y0 - storeyBase) / (y1 - storeyBase) * floors, ve = floors;
    struct Side {
        Vector3 a, b, out;
        float length;
    };
    const float x = w * 0.5f, z = d * 0.5f;
    // The sides run round the footprint in order, each with its own outward direction; the start
    // and end heights are added per face below.
    const Side sides[4] = {{{-x, 0, -z}, {x, 0, -z}, Vector3::Back(), w},
                           {{x, 0, -z}, {x, 0, z}, Vector3::Right(), d},
                           {{x, 0, z}, {-x, 0, z}, Vector3::Forward(), w},
                           {{-x, 0, z}, {-x, 0, -z}, Vector3::Left(), d}};
    for (const Side& s : sides) {
        // Fitted per side, so bays on the two lengths can differ slightly: 14 m at 3.2 m gives 4
        // bays of 3.5 m. A side narrower than half a bay still gets one.
        const float bays = std::max(1.0f, std::round(s.length / plan.bay));
        const Vector3 lo{0, y0, 0}, hi{0, y1, 0};
        b.SetColor(plan.wall);
        // Texture coordinates count bays and storeys and so run past 1, which works only with a
        // material whose picture repeats.
        b.Face({s.a + lo, s.b + lo, s.b + hi, s.a + hi}, s.out, {{0, vs}, {bays, vs}, {bays, ve}, {0, ve}});
    }
}

/// The shop fronts round the foot of a city block: one bay picture a storey high, repeating.
void ShopFronts(SolidBuilder& b, float w, float d, float top, const Plan& plan) {
    const float x = w * 0.5f, z = d * 0.5f;
    const Vector3 corners[4] = {{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}};
    const Vector3 outs[4] = {Vector3::Back(), Vector3::Right(), Vector3::Forward(), Vector3::Left()};
    for (int i = 0; i < 4; ++i) {
        const Vector3 a = corners[i], c = corners[(i + 1) % 4];
        // Shop bays aim for 1.6 times the width of those above: 5.12 m for a 3.2 m bay, so a 20 m
        // side gets 4. Vertically the picture is used once, stretched to the height of the band.
        const float bays = std::max(1.0f, std::round(Vector3::Distance(a, c) / (plan.bay * 1.6f)));
        b.SetColor(plan.wall);
        b.Face({a, c, c + Vector3{0, top, 0}, a + Vector3{0, top, 0}}, outs[i],
               {{0, 0}, {bays, 0}, {bays, 1}, {0, 1}});
    }
}

/// A flat roof at `top`: a parapet round the edge and the deck inside it.
void FlatRoof(SolidBuilder& b, float w, float d, float top, const Plan& plan) {
    constexpr float kRise = 0.7f, kThick = 0.35f;
    const float x = w * 0.5f, z = d * 0.5f, ix = x - kThick, iz = z - kThick;
    const Color trim = Scaled(plan.wall, 0.86f);
    b.SetColor(trim);
    const float y0 = top, y1 = top + kRise;
    // Outside, top and inside of the parapet, side by side.
    const std::array<std::array<Vector3, 2>, 4> outer{{{{{-x, 0, -z}, {x, 0, -z}}},
                                                       {{{x, 0, -z}, {x, 0, z}}},
                                                       {{{x, 0, z}, {-x, 0, z}}},
                                                       {{{-x, 0, z}, {-x, 0, -z}}}}};
    // Listed in the same side and corner order as the outer edge, because the loop joins outer and
    // inner edges by index; changing one order alone would twist the top faces.
    const std::array<std::array<Vector3, 2>, 4> inner{{{{{-ix, 0, -iz}, {ix, 0, -iz}}},
                                                       {{{ix, 0, -iz}, {ix, 0, iz}}},
                                                       {{{ix, 0, iz}, {-ix, 0, iz}}},
                                                       {{{-ix, 0, iz}, {-ix, 0, -iz}}}}};
    const Vector3 outs[4] = {Vector3::Back(), Vector3::Right(), Vector3::Forward(), Vector3::Left()};
    // The deck sits 5 cm above the wall top, and the parapet's inner faces start at that same
    // height so the two meet without a gap.
    const Vector3 up0{0, y0, 0}, up1{0, y1, 0}, deck{0, y0 + 0.05f, 0};
    for (int i = 0; i < 4; ++i) {
        const auto& o = outer[static_cast<std::size_t>(i)];
        const auto& n = inner[static_cast<std::size_t>(i)];
        b.Quad(o[0] + up0, o[1] + up0, o[1] + up1, o[0] + up1, outs[i]);
        b.Quad(o[0] + up1, o[1] + up1, n[1] + up1, n[0] + up1, Vector3::Up());
        b.Quad(n[0] + deck, n[0] + up1, n[1] + up1, n[1] + deck, -outs[i]);
    }
    b.SetColor(plan.roof);
    b.Quad(Vector3{-ix, 0, -iz} + deck, Vector3{-ix, 0, iz} + deck, Vector3{ix, 0, iz} + deck,
           Vector3{ix, 0, -iz} + deck, Vector3::Up());
}

/// A pitched roof from the eaves to the ridge along the longer side; hipped ends slope too, gabled
/// ends are walls. It overhangs the walls a little.
void PitchedRoof(SolidBuilder& b, const Plan& plan) {
    constexpr float kOverhang = 0.4f;
    // On a square plan the ridge runs along Z.
    const bool alongZ = plan.depth >= plan.width;
    const float half = (alongZ ? plan.width : plan.depth) * 0.5f + kOverhang;
    const float length = (alongZ ? plan.depth : plan.width) * 0.5f + kOverhang;
    const float rise = plan.height - plan.eaves;
    // Pulling the ridge in by half the roof's width gives the hipped ends the same pitch as the
    // long sides. A 10 x 14 m plan has half 5.4 and length 7.4, so the ridge runs 2 m each way
    // from the middle; a square plan shrinks it to a point.
    const float ridge = plan.hipped ? std::max(0.0f, length - half) : length;
    // Local (across, up, along) to the building's axes.
    auto p = [&](float across, float y, float along) {
        return alongZ ? Vector3{across, y, along} : Vector3{along, y, across};
    };
    // Carries the slope on past the walls: the edge hangs below the wall top by about what the
    // roof falls over the overhang. With a rise of 3.6 and half 5.4 that is 0.27 m, and the roof
    // passes within about 2 cm of the wall top.
    const float eaves = plan.eaves - kOverhang * rise / half;
    const Vector3 alongAxis = alongZ ? Vector3::Forward() : Vector3::Right();
    const Vector3 acrossAxis = alongZ ? Vector3::Right() : Vector3::Forward();
    b.SetColor(plan.roof);
    for (float side : {-1.0f, 1.0f}) {
        // The direction given is only roughly outward and up; it does not follow the actual pitch.
        b.Face({p(side * half, eaves, -length), p(side * half, eaves, length), p(0, plan.height, ridge),
                p(0, plan.height, -ridge)},
               acrossAxis * side + Vector3::Up());
    }
    for (float end : {-1.0f, 1.0f}) {
        if (plan.hipped) {
            b.SetColor(Scaled(plan.roof, 0.92f));
            b.Face(
                {p(-half, eaves, end * length), p(half, eaves, end * length), p(0, plan.height, end * ridge)},
                alongAxis * end + Vector3::Up());
        } else {
            // The gable wall, from the wall top to the ridge, set in by the overhang.
            const float wallHalf = half - kOverhang, wallEnd = length - kOverhang;
            // Wall coloured, but in the plain builder, so the gable has no windows. Its peak stops
            // short of the ridge by the same drop as the eaves, which keeps it under the roof
            // slopes.
            b.SetColor(plan.wall);
            b.Face({p(-wallHalf, plan.eaves, end * wallEnd), p(wallHalf, plan.eaves, end * wallEnd),
                    p(0, plan.height - kOverhang * rise / half, end * wallEnd)},
                   alongAxis * end);
        }
    }
    // The underside of the overhang, dark, so the roof does not look like paper from below.
    b.SetColor(Scaled(plan.roof, 0.5f));
    // One rectangle across the whole roof at the height of its lower edge; the part within the
    // walls is hidden by them.
    b.Quad(p(-half, eaves, -length), p(half, eaves, -length), p(half, eaves, length), p(-half, eaves, length),
           Vector3::Down());
}

/// One building into the tile's builder: `full` adds the details the far mesh leaves out.
void AddBuilding(SolidBuilder& facades, SolidBuilder& shops, SolidBuilder& plain, const MapBlueprint& map,
                 std::size_t index, bool full) {
    const BuildingBlueprint& blueprint = map.Buildings[index];
    const Plan plan = PlanFor(map, index);
    // Everything below is in the building's own space, with its foot at y = 0 and its centre on
    // the origin. The builders hold the placement, so it must be set on all three before any face
    // of this building is added, or faces would land on the previous one.
    const Matrix4x4 placement = Matrix4x4::TRS(
        blueprint.Base, Quaternion::Euler(0.0f, blueprint.HeadingDegrees, 0.0f), Vector3::One());
    for (SolidBuilder* b : {&facades, &shops, &plain})
        b->SetPlacement(placement);
    const float w = plan.width, d = plan.depth, h = plan.height;
    if (plan.pitched) {
        Walls(facades, w, d, 0.0f, plan.eaves, 0.0f, plan);
        PitchedRoof(plain, plan);
        // Only gabled roofs get a chimney, and only in the near mesh. The box is 2.2 m tall and
        // centred 0.6 m below the ridge height, so it ends 0.5 m above it.
        if (full && !plan.hipped) {
            plain.SetColor(Scaled(plan.roof, 0.7f));
            plain.Box({w * 0.18f, h - 0.6f, d * 0.2f}, {0.7f, 2.2f, 0.7f}, false);
        }
        return;
    }
    if (plan.shopTop > 0.0f) ShopFronts(shops, w, d, plan.shopTop, plan);
    // The lower block takes about 62% of the height, rounded to whole storeys above the shop band
    // so the step falls on a floor line. At 30 m with 3.2 m storeys and a 4.2 m band, 18.6 / 3.2
    // rounds to 6, giving 19.2 + 4.2 = 23.4 m.
    const float lowerTop =
        plan.stepped ? std::round(h * 0.62f / plan.storey) * plan.storey + plan.shopTop : h;
    Walls(facades, w, d, plan.shopTop, std::min(lowerTop, h), plan.shopTop, plan);
    // Tracks the topmost block, so the roof code further down serves plain and stepped buildings
    // alike.
    float roofW = w, roofD = d, roofTop = std::min(lowerTop, h);
    // PlanFor steps only buildings over 28 m, where the lower block, at most 0.62 h + 1.8 + 4.2,
    // ends more than 4 m below the top, so every stepped plan passes. Smaller height limits there
    // could leave a tower out here.
    if (plan.stepped && lowerTop < h - 2.0f) {
        // The lower block's roof, then a narrower tower on it.
        plain.SetColor(plan.roof);
        // Covers the full footprint, including under the tower, and has no parapet in either mesh.
        plain.Quad({-w * 0.5f, lowerTop, -d * 0.5f}, {-w * 0.5f, lowerTop, d * 0.5f},
                   {w * 0.5f, lowerTop, d * 0.5f}, {w * 0.5f, lowerTop, -d * 0.5f}, Vector3::Up());
        roofW = w * 0.64f;
        roofD = d * 0.64f;
        roofTop = h;
        // Storeys are still counted from the shop band, not from the step, to keep the tower's
        // windows in line with the block below.
        Walls(facades, roofW, roofD, lowerTop, h, plan.shopTop, plan);
    }
    // The far mesh closes the top with a single quad at wall height instead of the parapet, deck
    // and plant room.
    if (!full) {
        plain.SetColor(plan.roof);
        plain.Quad({-roofW * 0.5f, roofTop, -roofD * 0.5f}, {-roofW * 0.5f, roofTop, roofD * 0.5f},
                   {roofW * 0.5f, roofTop, roofD * 0.5f}, {roofW * 0.5f, roofTop, -roofD * 0.5f},
                   Vector3::Up());
        return;
    }
    FlatRoof(plain, roofW, roofD, roofTop, plan);
    plain.SetColor(kPlantRoom);
    // Shifts the plant room by up to 15% of the roof's width either way. It is 30% wide, so it
    // reaches at most 30% from the centre, while the roof's edge is at 50%.
    const float offset = (Roll(index, 6) - 0.5f) * roofW * 0.3f;
    plain.Box({offset, roofTop + 1.2f, roofD * 0.1f}, {roofW * 0.3f, 2.4f, roofD * 0.28f}, false);
}

/// The three builders' meshes as one mesh with the façade, shop and plain slots.
std::shared_ptr<Mesh> Combine(SolidBuilder& facades, SolidBuilder& shops, SolidBuilder& plain,
                              const std::string& name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    // This order fixes the submesh numbers and must match the slot order in Materials, or façades
    // would be drawn with the shop or plain material.
    for (SolidBuilder* b : {&facades, &shops, &plain}) {
        const std::shared_ptr<Mesh> part = b->Build();
        // Taken before the part's vertices are appended; its indices start at zero and are shifted
        // by this much to find their vertices in the joined mesh.
        const auto base = static_cast<std::uint32_t>(mesh->positions.size());
        // Start and count, recorded before the indices are added. A part with no indices, such as
        // the shops of a town tile, still gets its entry, so the plain faces stay in slot 2.
        mesh->submeshes.push_back({static_cast<std::uint32_t>(mesh->indices.size()),
                                   static_cast<std::uint32_t>(part->indices.size())});
        // One index addresses all four arrays, so they must grow in step for every part.
        mesh->positions.insert(mesh->positions.end(), part->positions.begin(), part->positions.end());
        mesh->normals.insert(mesh->normals.end(), part->normals.begin(), part->normals.end());
        mesh->colors.insert(mesh->colors.end(), part->colors.begin(), part->colors.end());
        mesh->uvs.insert(mesh->uvs.end(), part->uvs.begin(), part->uvs.end());
        for (std::uint32_t i : part->indices)
            mesh->indices.push_back(base + i);
    }
    mesh->RecalculateBounds();
    return mesh;
}

/// Paints a rectangle of `image` (pixels x0..x1, y0..y1 from the bottom, exclusive ends).
void Fill(Image& image, int x0, int y0, int x1, int y1, int r, int g, int b) {
    // The rectangle is clipped to the image, so callers may pass edges outside it. The colour
    // values are not clipped: they must be 0 to 255 or the cast wraps them.
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            std::uint8_t* p = image.At(x, y);
            p[0] = static_cast<std::uint8_t>(r), p[1] = static_cast<std::uint8_t>(g);
            p[2] = static_cast<std::uint8_t>(b), p[3] = 255;
        }
    }
}

/// Glass that is darker below and catches the sky towards its top.
void Glass(Image& image, int x0, int y0, int x1, int y1, int r, int g, int b) {
    for (int y = y0; y < y1; ++y) {
        // Runs from 0 in the bottom row to 1 in the top one; the inner max avoids dividing by zero
        // for a pane one row high.
        const float t = static_cast<float>(y - y0) / static_cast<float>(std::max(1, y1 - y0 - 1));
        for (int x = x0; x < x1; ++x) {
            // Lighter slanting streaks, 4 pixels wide in every 23, moving one pixel left for every
            // two rows up.
            const float sheen = (x - x0 + (y - y0) / 2) % 23 < 4 ? 1.15f : 1.0f;
            // Brightness goes from 0.8 at the bottom to 1.35 at the top, and up to about 1.55
            // inside a streak. A blue of 100 becomes 80 below, about 135 above and about 155 in a
            // streak, which is why the results are capped at 255.
            const float k = (0.8f + 0.55f * t) * sheen;
            Fill(image, x, y, x + 1, y + 1, std::min(255, static_cast<int>(static_cast<float>(r) * k)),
                 std::min(255, static_cast<int>(static_cast<float>(g) * k)),
                 std::min(255, static_cast<int>(static_cast<float>(b) * k)));
        }
    }
}

std::shared_ptr<const Image> MakeFacade(int mapIndex) {
    auto image = std::make_shared<Image>(64, 64);
    image->name = mapIndex == 0 ? "City facade" : "Town facade";
    // The picture holds one bay by one storey and repeats both ways. Later fills cover earlier
    // ones, so the order is wall, frame, glass, then the bars over the glass.
    Fill(*image, 0, 0, 64, 64, 255, 255, 255);
    // At the bottom edge, so in the repeated picture it marks the foot of each storey.
    Fill(*image, 0, 0, 64, 3, 228, 228, 228);  // the floor line
    if (mapIndex == 0) {
        Fill(*image, 8, 12, 56, 58, 205, 208, 212);  // frame
        Glass(*image, 10, 14, 54, 56, 62, 80, 100);
        Fill(*image, 31, 14, 33, 56, 190, 192, 196);  // mullion
        Fill(*image, 6, 9, 58, 12, 238, 238, 236);    // sill
    } else {
        Fill(*image, 10, 16, 19, 52, 112, 138, 104);  // shutters
        Fill(*image, 45, 16, 54, 52, 112, 138, 104);
        Fill(*image, 20, 16, 44, 52, 250, 250, 250);  // frame
        Glass(*image, 22, 18, 42, 50, 58, 72, 88);
        Fill(*image, 31, 18, 33, 50, 245, 245, 245);
        Fill(*image, 18, 13, 46, 16, 236, 236, 232);
    }
    image->Touch();
    return image;
}

std::shared_ptr<const Image> MakeShop() {
    auto image = std::make_shared<Image>(64, 64);
    image->name = "Shop front";
    Fill(*image, 0, 0, 64, 64, 255, 255, 255);
    Fill(*image, 0, 0, 64, 5, 150, 150, 150);  // kick plate
    // The four rows above the fascia keep the white ground, leaving a thin strip between the shop
    // sign and the storeys.
    Fill(*image, 0, 50, 64, 60, 96, 62, 48);   // fascia over the windows
    Fill(*image, 3, 5, 61, 48, 40, 40, 42);    // frame
    Glass(*image, 5, 7, 59, 46, 70, 92, 108);
    // Set off centre, it divides the glass into a wide display window and a narrower door.
    Fill(*image, 40, 7, 42, 46, 40, 40, 42);  // door post
    image->Touch();
    return image;
}

}  // namespace

std::shared_ptr<const Image> BuildingLooks::FacadePicture(int mapIndex) {
    // Painted once, on the first call, and shared by later callers.
    static const std::array<std::shared_ptr<const Image>, 2> pictures{MakeFacade(0), MakeFacade(1)};
    // An index other than 1 falls back to the first picture, so the array is not read out of
    // range.
    return pictures[mapIndex == 1 ? 1 : 0];
}

std::shared_ptr<const Image> BuildingLooks::ShopPicture() {
    static const std::shared_ptr<const Image> picture = MakeShop();
    return picture;
}

std::vector<std::shared_ptr<Material>> BuildingLooks::Materials(int mapIndex) {
    // Callers get a copy of the list but the same material objects, so changing a material alters
    // every tile of that map.
    static const std::array<std::vector<std::shared_ptr<Material>>, 2> materials = [] {
        std::array<std::vector<std::shared_ptr<Material>>, 2> made;
        for (int m = 0; m < 2; ++m) {
            // The materials are white because wall and roof colours travel with the vertices; that
            // lets one material serve buildings of every colour.
            auto facade = Material::Create("Facade", Color::White());
            facade->texture = FacadePicture(m);
            // Needed because the walls' texture coordinates count bays and storeys and go well
            // past 1.
            facade->tiled = true;
            auto shop = Material::Create("Shop Front", Color::White());
            shop->texture = ShopPicture();
            shop->tiled = true;
            made[static_cast<std::size_t>(m)] = {facade, shop, Material::Create("Building", Color::White())};
        }
        return made;
    }();
    return materials[mapIndex == 1 ? 1 : 0];
}

BuildingLooks::TileMeshes BuildingLooks::BuildTile(const MapBlueprint& map,
                                                   const std::vector<std::size_t>& indices) {
    TileMeshes out;
    for (bool full : {true, false}) {
        // Fresh builders for each pass, so no detail from the near mesh carries over into the far
        // one.
        SolidBuilder facades("Facades"), shops("Shop fronts"), plain("Roofs");
        for (std::size_t index : indices)
            AddBuilding(facades, shops, plain, map, index, full);
        (full ? out.full : out.far) = Combine(facades, shops, plain, full ? "Buildings" : "Buildings far");
    }
    // note: the far mesh leaves out parapets, plant rooms and chimneys, at most this tall.
    out.farError = 2.4f;
    return out;
}

void BuildingLooks::AddMerged(const MapBlueprint& map, SceneObject& buildingsRoot) {
    // An ordered map, so tile objects are created in the same order on every run; tiles without
    // buildings get no object.
    std::map<int, std::vector<std::size_t>> byTile;
    // A building belongs whole to the tile its base point is in, even when its walls reach over
    // the edge.
    for (std::size_t i = 0; i < map.Buildings.size(); ++i)
        byTile[WorldTiles::IndexOf(map.Buildings[i].Base.x, map.Buildings[i].Base.z)].push_back(i);
    const std::vector<std::shared_ptr<Material>> materials = Materials(map.MapIndex);
    for (const auto& [tile, indices] : byTile) {
        TileMeshes meshes = BuildTile(map, indices);
        // The object is given no position of its own: the vertices already include each building's
        // base, so moving it would shift all its buildings.
        SceneObject& object =
            buildingsRoot.GetScene().Create("Tile " + WorldTiles::Name(tile), &buildingsRoot.GetTransform());
        auto& renderer = object.AddComponent<MeshRenderer>(meshes.full, nullptr);
        // Three materials for the three submeshes, matched by position; the far mesh has the same
        // layout, so the one list serves both levels.
        renderer.SetMaterials(materials);
        renderer.lodLevels = {{meshes.far, meshes.farError}};
        renderer.repeatsAcrossWorldEdges = true;
    }
}

}  // namespace tr
