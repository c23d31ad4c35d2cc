/*
 * Collects vertices and triangles in a mesh that it owns until Build hands it over. AddVertex
 * fills all four attribute arrays together, so their lengths stay equal. Once BeginSubmesh has
 * run, each triangle also extends the last submesh.
 */
#include "platform/render/MeshBuilder.h"

namespace tr {

MeshBuilder::MeshBuilder(std::string name) : mesh_(std::make_shared<Mesh>()) {
    mesh_->name = std::move(name);
}

std::uint32_t MeshBuilder::AddVertex(const Vector3& position, const Vector3& normal, const Vector2& uv) {
    mesh_->positions.push_back(position);
    mesh_->normals.push_back(normal);
    mesh_->uvs.push_back(uv);
    mesh_->colors.push_back(color_);
    return static_cast<std::uint32_t>(mesh_->positions.size() - 1);
}

void MeshBuilder::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh_->indices.insert(mesh_->indices.end(), {a, b, c});
    if (submeshStarted_) mesh_->submeshes.back().indexCount += 3;
}

void MeshBuilder::AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void MeshBuilder::BeginSubmesh() {
    // For example, after two untracked triangles the list becomes {0, 6} and {6, 0}, the second
    // growing as triangles arrive.
    if (!submeshStarted_ && !mesh_->indices.empty()) {
        // The triangles added so far become the first slot.
        mesh_->submeshes.push_back({0, static_cast<std::uint32_t>(mesh_->indices.size())});
    }
    submeshStarted_ = true;
    mesh_->submeshes.push_back({static_cast<std::uint32_t>(mesh_->indices.size()), 0});
}

std::shared_ptr<Mesh> MeshBuilder::Build() {
    std::shared_ptr<Mesh> done = std::move(mesh_);
    done->RecalculateBounds();
    done->MarkChanged();
    // The move left `mesh_` null, so a new mesh is needed before the next AddVertex; name and
    // current colour carry over.
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = done->name;
    submeshStarted_ = false;
    return done;
}

}  // namespace tr
