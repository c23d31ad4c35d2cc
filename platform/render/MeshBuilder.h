#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/render/Mesh.h"

namespace tr {

/// Builds a mesh vertex by vertex. Every vertex carries a position, normal, UV and colour; the
/// current colour applies to vertices added after `SetColor`. Triangles are clockwise when seen
/// from the side they face (the left-handed world's front face).
class MeshBuilder {
public:
    explicit MeshBuilder(std::string name = "Mesh");

    /// Colour given to the next vertices (white by default).
    MeshBuilder& SetColor(const Color& color) {
        color_ = color;
        return *this;
    }
    /// Adds a vertex and returns its index.
    std::uint32_t AddVertex(const Vector3& position, const Vector3& normal = Vector3::Up(),
                            const Vector2& uv = Vector2{});
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    /// Two triangles a-b-c and a-c-d (corners in clockwise order seen from the front).
    void AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
    /// Starts a new material slot: the triangles added from now on belong to it.
    void BeginSubmesh();
    std::uint32_t VertexCount() const { return static_cast<std::uint32_t>(mesh_->positions.size()); }

    /// Finishes the mesh (bounds computed) and leaves the builder empty.
    std::shared_ptr<Mesh> Build();

private:
    std::shared_ptr<Mesh> mesh_;
    Color color_ = Color::White();
    bool submeshStarted_ = false;
};

}  // namespace tr
