/*
 * Derives slot ranges, bounds and normals from a mesh's public arrays, and checks that those
 * arrays agree. Nothing here runs by itself when an array is edited, so the caller asks for each
 * result. RecalculateNormals also raises the version, while RecalculateBounds leaves it alone.
 */
#include "platform/render/Mesh.h"

#include <fmt/format.h>

namespace tr {

Mesh::Submesh Mesh::GetSubmesh(int index) const {
    // Without submeshes, any index gives the whole list; with them, an index out of range gives an
    // empty range.
    if (submeshes.empty()) return Submesh{0, static_cast<std::uint32_t>(indices.size())};
    if (index < 0 || index >= static_cast<int>(submeshes.size())) return Submesh{};
    return submeshes[index];
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds_ = Bounds{};
        return;
    }
    Vector3 lo = positions[0], hi = positions[0];
    for (const Vector3& p : positions) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vector3::Zero());
    // Writing `i + 2 < size` avoids unsigned underflow on an empty list and skips an incomplete
    // last triangle: 8 indices give two triangles.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // note: clockwise triangles seen from outside face outwards in our left-handed world, and
        // the left-handed cross product of (b - a, c - a) points out of them.
        const Vector3 n = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The cross product is added unnormalised: its length is twice the triangle's area, so
        // larger triangles weigh more.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) {
        n = n.Normalized();
        // Vertices without triangles, or whose normals cancel out, get Up so that no zero normal
        // remains.
        if (n == Vector3::Zero()) n = Vector3::Up();
    }
    MarkChanged();
}

bool Mesh::Validate(std::string* outProblem) const {
    // Returns false in each case, so a check can report and leave in one statement; on success
    // `outProblem` is not touched.
    auto fail = [&](std::string text) {
        if (outProblem) *outProblem = std::move(text);
        return false;
    };
    const std::size_t count = positions.size();
    if (count > kMaxVertices)
        return fail(fmt::format("{} vertices exceed the limit of {}", count, kMaxVertices));
    if (!normals.empty() && normals.size() != count)
        return fail("normal count differs from the position count");
    if (!colors.empty() && colors.size() != count)
        return fail("colour count differs from the position count");
    if (!uvs.empty() && uvs.size() != count) return fail("UV count differs from the position count");
    if (!morphHeights.empty() && morphHeights.size() != count)
        return fail("morph height count differs from the position count");
    if (!morphHeights.empty() && !uvs.empty()) return fail("a morphing mesh has no UVs");
    if (indices.size() % 3 != 0) return fail("index count is not a multiple of three");
    for (std::uint32_t index : indices) {
        if (index >= count) return fail(fmt::format("index {} is past the {} vertices", index, count));
    }
    for (const Submesh& s : submeshes) {
        // Widened before adding, because a 32-bit sum could wrap: 4294967295 + 2 would become 1
        // and pass.
        if (static_cast<std::size_t>(s.firstIndex) + s.indexCount > indices.size())
            return fail("a submesh runs past the index list");
    }
    return true;
}

}  // namespace tr
