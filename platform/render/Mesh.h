#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/render/Bounds.h"

namespace tr {

/// Triangles in mesh space (metres), with optional per-vertex normals, colours and UVs. A mesh is
/// shared between renderers through std::shared_ptr; whoever edits it calls `MarkChanged` so that
/// the GPU copy is refreshed. Submeshes are index ranges, one per material slot.
class Mesh {
public:
    struct Submesh {
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };

    /// Largest vertex count a mesh may hold (32-bit indices, bounded to keep uploads sane).
    static constexpr std::size_t kMaxVertices = 1u << 24;

    std::string name;
    std::vector<Vector3> positions;
    /// Empty, or one unit normal per position.
    std::vector<Vector3> normals;
    /// Empty (white), or one straight colour per position.
    std::vector<Color> colors;
    /// Empty (zero), or one texture coordinate per position.
    std::vector<Vector2> uvs;
    /// Empty, or per position the rise (metres, along y) that takes the vertex onto the surface of
    /// the renderer's next cheaper level of detail: a renderer morphs a level into the next one
    /// before it swaps them, so that the ground never pops. A morphing mesh has no UVs.
    std::vector<float> morphHeights;
    /// Triangle list, three indices per triangle.
    std::vector<std::uint32_t> indices;
    /// Index ranges per material slot; empty means one slot spanning every index.
    std::vector<Submesh> submeshes;

    int SubmeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
    /// Range of slot `index` (the whole index list when no submeshes are set).
    Submesh GetSubmesh(int index) const;

    const Bounds& GetBounds() const { return bounds_; }
    /// Box around every position.
    void RecalculateBounds();
    /// Area-weighted smooth normals from the triangles.
    void RecalculateNormals();
    /// True when every attribute array is empty or matches the positions and every index is in
    /// range; `outProblem` names the first fault.
    bool Validate(std::string* outProblem = nullptr) const;

    /// Counts edits, so that GPU copies know when to re-upload.
    std::uint64_t Version() const { return version_; }
    void MarkChanged() { ++version_; }

private:
    Bounds bounds_;
    std::uint64_t version_ = 1;
};

}  // namespace tr
