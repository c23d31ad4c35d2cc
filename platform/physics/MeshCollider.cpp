/*
 * Validates mesh data and builds either a convex hull or a triangle shape from it. SetMesh stores
 * data only after every check passes, then ShapeChanged has an attached collider rebuilt through
 * BuildShape. A hull holds its own points, but a triangle shape reads the buffers kept in this
 * object, so the collider must outlive it.
 */
#include "platform/physics/MeshCollider.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <cmath>

#include "platform/core/Finite.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"

namespace tr {

namespace {

bool Fail(std::string* error, std::string message) {
    if (error) *error = message;
    Log::Warningf("MeshCollider: {}", message);
    return false;
}

}  // namespace

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

bool MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices,
                           std::string* error) {
    if (vertices.size() > kMaxVertices)
        return Fail(error, fmt::format("{} vertices is too many", vertices.size()));
    if (indices.size() > kMaxIndices)
        return Fail(error, fmt::format("{} indices is too many", indices.size()));
    // Zero indices pass this test, which lets SetConvexPoints send a bare point set through the
    // same checks.
    if (indices.size() % 3 != 0) return Fail(error, "the index count is not a multiple of three");
    for (const Vector3& v : vertices) {
        if (!IsFinite(v)) return Fail(error, "a vertex is not a finite point");
    }
    for (std::uint32_t index : indices) {
        // With 4 vertices the valid indices are 0 to 3; BuildShape relies on this, as it hands the
        // indices to Bullet unchecked.
        if (index >= vertices.size()) return Fail(error, fmt::format("index {} is out of range", index));
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // Comes after both moves, since a rebuild reads the vertices and indices together.
    ShapeChanged();
    return true;
}

bool MeshCollider::SetConvexPoints(std::vector<Vector3> points, std::string* error) {
    // On failure the convex flag stays as it was, along with the previous mesh.
    if (!SetMesh(std::move(points), {}, error)) return false;
    SetConvex(true);
    return true;
}

void MeshCollider::SetConvex(bool convex) {
    if (convex == convex_) return;
    convex_ = convex;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale) const {
    if (vertices_.empty()) return nullptr;
    // Points without triangles can only form a hull, whatever the flag says.
    if (convex_ || indices_.empty()) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vector3& v : vertices_)
            hull->addPoint(ToBt(Vector3::Scale(v, scale)), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        hull->setMargin(0.01f);
        return hull;
    }
    // Bullet does not copy these arrays, so refilling them invalidates the triangle shape from an
    // earlier call; that shape must not be used for collision afterwards.
    scaledVertices_.clear();
    scaledVertices_.reserve(vertices_.size() * 3);
    for (const Vector3& v : vertices_) {
        Vector3 s = Vector3::Scale(v, scale);
        scaledVertices_.insert(scaledVertices_.end(), {s.x, s.y, s.z});
    }
    // Narrowing to int loses nothing, because SetMesh keeps each index below the vertex count, at
    // most 1 << 20.
    bulletIndices_.assign(indices_.begin(), indices_.end());
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(bulletIndices_.size() / 3);
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(bulletIndices_.data());
    mesh.m_triangleIndexStride = 3 * sizeof(int);
    mesh.m_numVertices = static_cast<int>(vertices_.size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(scaledVertices_.data());
    mesh.m_vertexStride = 3 * sizeof(float);
    mesh.m_indexType = PHY_INTEGER;
    mesh.m_vertexType = PHY_FLOAT;
    meshInterface_ = std::make_unique<btTriangleIndexVertexArray>();
    meshInterface_->addIndexedMesh(mesh, PHY_INTEGER);
    auto shape = std::make_unique<btBvhTriangleMeshShape>(meshInterface_.get(), true);
    // Records how neighbouring triangles meet, so that contacts on shared inner edges can be
    // corrected. The shape keeps a plain pointer to the map, which is why a member owns it.
    edgeInfo_ = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(shape.get(), edgeInfo_.get());
    return shape;
}

}  // namespace tr
