/*
 * Builds two low-poly tree shapes, each in a near and a far version, and places the map's trees as
 * instances of them. Meshes and material are made on first use and shared by every tile from then
 * on. AddInstanced sorts the trees into buckets by tile and kind, asking KindAt for the shape and
 * Placement for the matrix, then gives each bucket one renderer. Both draw on SpotHash with a salt
 * of their own, so no random state is kept and the order of the trees doesn't change how one
 * looks.
 */
#include "content/world/TreeLooks.h"

#include <array>
#include <cmath>
#include <map>
#include <string>

#include "content/world/WorldTiles.h"
#include "platform/render/InstancedRenderer.h"
#include "platform/render/SolidBuilder.h"
#include "platform/scene/Scene.h"

namespace tr {
namespace {

constexpr Color kBark{0.36f, 0.25f, 0.16f};
constexpr Color kPineDark{0.13f, 0.30f, 0.17f};
constexpr Color kPineLight{0.20f, 0.40f, 0.22f};
constexpr Color kLeafDark{0.24f, 0.42f, 0.18f};
constexpr Color kLeafLight{0.36f, 0.54f, 0.24f};

/// A hash of a spot on the ground, 0..1 (the tree's own random number).
float SpotHash(const Vector3& at, std::uint32_t salt) {
    // Rounds to quarter metres, so bases that round to the same 0.25 m step get the same number;
    // height plays no part. The step through a signed integer lets negative coordinates wrap to
    // large unsigned ones, where casting a negative float straight to unsigned would be undefined.
    auto x = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(at.x * 4.0f)));
    auto z = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(at.z * 4.0f)));
    std::uint32_t h = x * 73856093u ^ z * 19349663u ^ salt * 83492791u;
    h = (h ^ (h >> 15)) * 2246822519u;
    h ^= h >> 13;
    // The low 16 bits give 65536 values, and both 0 and 1 can come out.
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

std::shared_ptr<Mesh> ConiferMesh() {
    SolidBuilder b("Conifer");
    b.SetColor(kBark);
    b.Prism(Vector3::Zero(), 0.26f, 0.18f, 1.8f, 5, false);
    // Three tiers, darker below; each a cone with its underside closed.
    const std::array<std::array<float, 3>, 3> tiers{
        {{1.2f, 2.4f, 3.6f}, {3.1f, 1.85f, 3.4f}, {4.9f, 1.2f, 3.3f}}};
    // Each row is a cone's base height, radius and height. The first two tips, at 4.8 and 6.5 m,
    // lie above the next bases at 3.1 and 4.9 m, so the tiers overlap and the trunk can end at 1.8
    // m.
    for (std::size_t t = 0; t < tiers.size(); ++t) {
        const float shade = static_cast<float>(t) / 2.0f;
        b.SetColor({kPineDark.r + (kPineLight.r - kPineDark.r) * shade,
                    kPineDark.g + (kPineLight.g - kPineDark.g) * shade,
                    kPineDark.b + (kPineLight.b - kPineDark.b) * shade});
        b.Cone({0.0f, tiers[t][0], 0.0f}, tiers[t][1], tiers[t][2], 7, true);
    }
    return b.Build();
}

std::shared_ptr<Mesh> ConiferFar() {
    SolidBuilder b("Conifer far");
    b.SetColor(kPineDark);
    // The tip is at 0.9 + 7.3 = 8.2 m, as on the near mesh, so the tree keeps its height when the
    // levels change.
    b.Cone({0.0f, 0.9f, 0.0f}, 2.3f, 7.3f, 4, false);
    return b.Build();
}

/// A round crown: two rings between a top and a bottom point, a little irregular.
void Crown(SolidBuilder& b, const Vector3& centre, float radius, float squash, int sides, float twist) {
    const Vector3 top = centre + Vector3{0.0f, radius * squash, 0.0f};
    const Vector3 bottom = centre - Vector3{0.0f, radius * squash * 0.8f, 0.0f};
    std::vector<Vector3> upper, lower;
    for (int k = 0; k < sides; ++k) {
        const float a = 6.2831853f * (static_cast<float>(k) + twist) / static_cast<float>(sides);
        // Between 0.88 and 1.12, and shared by both rings at the same k.
        const float wobble = 1.0f + 0.12f * std::sin(static_cast<float>(k) * 2.3f + twist * 5.0f);
        upper.push_back(centre + Vector3{std::sin(a) * radius * 0.78f * wobble, radius * squash * 0.45f,
                                         std::cos(a) * radius * 0.78f * wobble});
        // Half a step further round, so each lower point sits between upper points k and k + 1 and
        // triangles can close the band.
        const float b2 = a + 3.14159265f / static_cast<float>(sides);
        lower.push_back(centre + Vector3{std::sin(b2) * radius * wobble, -radius * squash * 0.2f,
                                         std::cos(b2) * radius * wobble});
    }
    // Four faces per side (cap, two for the band, underside), so 24 for a crown of 6 sides. The
    // second argument of Face is a direction out from the centre, not scaled to unit length.
    for (int k = 0; k < sides; ++k) {
        const int n = (k + 1) % sides;
        b.SetColor(kLeafLight);
        b.Face({top, upper[static_cast<std::size_t>(n)], upper[static_cast<std::size_t>(k)]},
               (upper[static_cast<std::size_t>(k)] + upper[static_cast<std::size_t>(n)]) * 0.5f - centre +
                   Vector3::Up());
        b.SetColor({(kLeafLight.r + kLeafDark.r) * 0.5f, (kLeafLight.g + kLeafDark.g) * 0.5f,
                    (kLeafLight.b + kLeafDark.b) * 0.5f});
        b.Face({upper[static_cast<std::size_t>(k)], upper[static_cast<std::size_t>(n)],
                lower[static_cast<std::size_t>(k)]},
               lower[static_cast<std::size_t>(k)] - centre);
        b.Face({upper[static_cast<std::size_t>(n)], lower[static_cast<std::size_t>(n)],
                lower[static_cast<std::size_t>(k)]},
               lower[static_cast<std::size_t>(k)] + lower[static_cast<std::size_t>(n)] - centre * 2.0f);
        b.SetColor(kLeafDark);
        b.Face({lower[static_cast<std::size_t>(k)], lower[static_cast<std::size_t>(n)], bottom},
               (lower[static_cast<std::size_t>(k)] + lower[static_cast<std::size_t>(n)]) * 0.5f - centre +
                   Vector3::Down());
    }
}

std::shared_ptr<Mesh> BroadleafMesh() {
    SolidBuilder b("Broadleaf");
    b.SetColor(kBark);
    b.Prism(Vector3::Zero(), 0.24f, 0.16f, 3.2f, 5, false);
    // This crown spans about 2.76 to 6.90 m, so the trunk's top at 3.2 m is hidden inside it. The
    // smaller one overlaps it off to one side and reaches 7.25 m.
    Crown(b, {0.0f, 4.6f, 0.0f}, 2.7f, 0.85f, 6, 0.0f);
    Crown(b, {0.9f, 5.9f, 0.5f}, 1.5f, 0.9f, 5, 0.4f);
    return b.Build();
}

std::shared_ptr<Mesh> BroadleafFar() {
    SolidBuilder b("Broadleaf far");
    b.SetColor(kLeafDark);
    // An eight-faced blob where the crown is.
    const Vector3 c{0.2f, 4.9f, 0.1f};
    const std::array<Vector3, 4> ring{{{2.9f, 0, 0}, {0, 0, 2.9f}, {-2.9f, 0, 0}, {0, 0, -2.9f}}};
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const Vector3 a = c + ring[k], d = c + ring[(k + 1) % ring.size()];
        b.Face({c + Vector3{0, 2.9f, 0}, d, a}, (a + d) * 0.5f - c + Vector3::Up());
        // The two ring points swap places against the upper face, so that seen from outside both
        // faces run round the same way.
        b.Face({c - Vector3{0, 2.4f, 0}, a, d}, (a + d) * 0.5f - c + Vector3::Down());
    }
    return b.Build();
}

}  // namespace

const std::shared_ptr<Mesh>& TreeLooks::NearMesh(Kind kind) {
    // The order has to follow the values of Kind, which serve as the index.
    static const std::array<std::shared_ptr<Mesh>, kKindCount> meshes{ConiferMesh(), BroadleafMesh()};
    return meshes[static_cast<std::size_t>(kind)];
}

const LodLevel& TreeLooks::FarLevel(Kind kind) {
    // note: the far shapes miss the trunk and the tiers, about a metre of shape either way.
    static const std::array<LodLevel, kKindCount> levels{LodLevel{ConiferFar(), 1.2f},
                                                         LodLevel{BroadleafFar(), 1.2f}};
    return levels[static_cast<std::size_t>(kind)];
}

const std::shared_ptr<Material>& TreeLooks::Foliage() {
    static const std::shared_ptr<Material> material = Material::Create("Tree", Color::White());
    return material;
}

TreeLooks::Kind TreeLooks::KindAt(int mapIndex, const TreeBlueprint& tree) {
    // The city has parks of broadleaf trees with a few pines; the hills of the towns are wooded
    // with conifers, more of them the higher up.
    const float roll = SpotHash(tree.Base, 1);
    if (mapIndex == 0) return roll < 0.25f ? Kind::Conifer : Kind::Broadleaf;
    // The share of conifers: 0.45 up to a height of 20 m, 0.70 at 35 m, 0.95 from 50 m up.
    const float pines = std::clamp(0.45f + (tree.Base.y - 20.0f) / 60.0f, 0.45f, 0.95f);
    return roll < pines ? Kind::Conifer : Kind::Broadleaf;
}

Matrix4x4 TreeLooks::Placement(const TreeBlueprint& tree) {
    // Salt 2, where KindAt uses 1, keeps the turn from following the kind.
    const float turn = SpotHash(tree.Base, 2) * 360.0f;
    return Matrix4x4::TRS(tree.Base, Quaternion::Euler(0.0f, turn, 0.0f), Vector3::One() * tree.Scale);
}

void TreeLooks::AddInstanced(const MapBlueprint& map, SceneObject& treesRoot) {
    // Placements by (tile, kind), in a fixed order.
    std::map<std::pair<int, int>, std::vector<Matrix4x4>> byTile;
    for (const TreeBlueprint& tree : map.Trees) {
        const int kind = static_cast<int>(KindAt(map.MapIndex, tree));
        // An entry appears with its first tree, so a tile without trees of a kind gets no object
        // for it.
        byTile[{WorldTiles::IndexOf(tree.Base.x, tree.Base.z), kind}].push_back(Placement(tree));
    }
    static const char* const kNames[kKindCount] = {"Conifers", "Broadleaves"};
    for (auto& [key, placements] : byTile) {
        const auto kind = static_cast<Kind>(key.second);
        SceneObject& tile = treesRoot.GetScene().Create(
            "Tile " + WorldTiles::Name(key.first) + " " + kNames[key.second], &treesRoot.GetTransform());
        auto& renderer = tile.AddComponent<InstancedRenderer>(NearMesh(kind), std::vector{Foliage()});
        renderer.SetInstances(std::move(placements));
        renderer.lodLevels = {FarLevel(kind)};
        renderer.maxDrawDistance = kDrawDistance;
        renderer.repeatsAcrossWorldEdges = true;
    }
}

}  // namespace tr
