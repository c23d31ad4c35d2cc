#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"

class btTriangleIndexVertexArray;
struct btTriangleInfoMap;

namespace tr {

/// A collider from mesh data in the object's local space: a convex hull of the points
/// (`SetConvex(true)`, the only kind a moving dynamic body may use) or the triangles themselves
/// (static or kinematic geometry such as roads).
class MeshCollider : public Collider {
public:
    /// Most vertices and indices one mesh may carry.
    static constexpr std::size_t kMaxVertices = 1u << 20;
    static constexpr std::size_t kMaxIndices = 3u << 21;

    MeshCollider();
    ~MeshCollider() override;

    /// Sets the mesh. Indices are triangles (three per face) into `vertices`. Returns false and
    /// keeps the previous mesh, with `error` set, when the data is bad (index out of range, a
    /// count that is not a multiple of three, non-finite points, too large).
    bool SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices,
                 std::string* error = nullptr);
    /// Convex hull of the vertices (indices optional).
    bool SetConvexPoints(std::vector<Vector3> points, std::string* error = nullptr);

    bool Convex() const { return convex_; }
    void SetConvex(bool convex);

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }

    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;

private:
    std::vector<Vector3> vertices_;
    std::vector<std::uint32_t> indices_;
    bool convex_ = false;
    // Bullet keeps pointers into these while the triangle shape lives.
    mutable std::unique_ptr<btTriangleIndexVertexArray> meshInterface_;
    mutable std::unique_ptr<btTriangleInfoMap> edgeInfo_;
    mutable std::vector<float> scaledVertices_;
    mutable std::vector<int> bulletIndices_;
};

}  // namespace tr
