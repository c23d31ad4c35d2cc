/*
 * Generates two meshes from code: a unit sphere laid out as a grid of rings and segments, and a
 * field of cloud puffs made of random lumps. Clouds draws its numbers from one seeded stream, has
 * Lump add the faces through a SolidBuilder, and records a puff centre per vertex alongside. Those
 * centres replace the built mesh's UVs, so both lists must stay in the same vertex order.
 */
#include "platform/render/SkyMeshes.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/render/SolidBuilder.h"

namespace tr {
namespace {

constexpr float kPi = 3.14159265f;

/// One faceted lump: two rings between a top and a bottom point, flattened, round `centre`.
void Lump(SolidBuilder& b, const Vector3& centre, const Vector3& size, float twist) {
    constexpr int kSides = 6;
    const Vector3 top = centre + Vector3{0.0f, size.y, 0.0f};
    const Vector3 bottom = centre - Vector3{0.0f, size.y * 0.35f, 0.0f};
    Vector3 upper[kSides], lower[kSides];
    for (int k = 0; k < kSides; ++k) {
        const float a = 2.0f * kPi * (static_cast<float>(k) + twist) / kSides;
        // The lower ring is turned by half a step (30 degrees), so lower[k] sits between upper[k]
        // and upper[k + 1] and the sides close with triangles.
        const float c = a + kPi / kSides;
        upper[k] =
            centre + Vector3{std::sin(a) * size.x * 0.75f, size.y * 0.45f, std::cos(a) * size.z * 0.75f};
        lower[k] = centre + Vector3{std::sin(c) * size.x, -size.y * 0.1f, std::cos(c) * size.z};
    }
    constexpr Color kTop{1.0f, 1.0f, 1.0f};
    constexpr Color kSide{0.93f, 0.94f, 0.96f};
    constexpr Color kBelow{0.72f, 0.75f, 0.82f};
    for (int k = 0; k < kSides; ++k) {
        const int n = (k + 1) % kSides;
        b.SetColor(kTop);
        // Face uses this vector to choose the winding, so a rough outward and upward direction is
        // enough; the normal comes from the corners.
        b.Face({top, upper[n], upper[k]}, (upper[k] + upper[n]) * 0.5f - centre + Vector3::Up() * size.y);
        b.SetColor(kSide);
        b.Face({upper[k], upper[n], lower[k]}, lower[k] - centre);
        b.Face({upper[n], lower[n], lower[k]}, lower[k] + lower[n] - centre * 2.0f);
        b.SetColor(kBelow);
        b.Face({lower[k], lower[n], bottom}, Vector3::Down());
    }
}

}  // namespace

std::shared_ptr<Mesh> SkyMeshes::Dome() {
    constexpr int kSegments = 24, kRings = 12;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Sky dome";
    for (int r = 0; r <= kRings; ++r) {
        const float polar = kPi * static_cast<float>(r) / kRings;
        // The seam column is stored twice, at 0 and at a full turn, so s + 1 needs no wrap: 25
        // vertices a row, 325 in all.
        for (int s = 0; s <= kSegments; ++s) {
            const float around = 2.0f * kPi * static_cast<float>(s) / kSegments;
            mesh->positions.push_back(
                {std::sin(polar) * std::sin(around), std::cos(polar), std::sin(polar) * std::cos(around)});
        }
    }
    const int row = kSegments + 1;
    for (int r = 0; r < kRings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            const auto a = static_cast<std::uint32_t>(r * row + s);
            const auto b = static_cast<std::uint32_t>((r + 1) * row + s);
            // Seen from inside: the renderer draws the dome without face culling.
            mesh->indices.insert(mesh->indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> SkyMeshes::Clouds(float coverage, std::uint32_t seed) {
    coverage = std::clamp(coverage, 0.0f, 1.0f);
    SolidBuilder b("Clouds");
    RandomStream random(seed);
    // A coverage of 0.5 gives 45 puffs, and 1 gives 90.
    const int puffs = static_cast<int>(std::round(coverage * 90.0f));
    std::vector<Vector2> centres;
    for (int p = 0; p < puffs; ++p) {
        // Braces fix left-to-right evaluation, so the x draw comes before the y draw. Adding or
        // reordering draws changes the sky a given seed produces.
        const Vector2 centre{random.Range(0.0f, kCloudPeriod), random.Range(0.0f, kCloudPeriod)};
        const float scale = random.Range(0.6f, 1.5f) * (0.7f + coverage * 0.6f);
        const int lumps = random.Range(3, 6);
        const std::uint32_t first = b.VertexCount();
        for (int l = 0; l < lumps; ++l) {
            const Vector3 at{centre.x + random.Range(-140.0f, 140.0f) * scale,
                             random.Range(-10.0f, 25.0f) * scale,
                             centre.y + random.Range(-70.0f, 70.0f) * scale};
            const Vector3 size = Vector3{random.Range(90.0f, 150.0f), random.Range(35.0f, 70.0f),
                                         random.Range(70.0f, 120.0f)} *
                                 scale;
            Lump(b, at, size, random.Range(0.0f, 1.0f));
        }
        // The vertex count taken before the lumps marks where this puff starts, so each of its
        // vertices gets the same centre and the puff can move as one.
        for (std::uint32_t v = first; v < b.VertexCount(); ++v)
            centres.push_back(centre);
    }
    std::shared_ptr<Mesh> mesh = b.Build();
    mesh->uvs = std::move(centres);
    mesh->MarkChanged();
    return mesh;
}

}  // namespace tr
