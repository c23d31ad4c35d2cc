/*
 * Holds a mesh, its materials and a shared list of placements, and keeps one world box round them
 * all. SetMesh and SetInstances both rebuild that box, so reading it costs nothing. Enabled
 * renderers are found through a shared registry that OnEnable and OnDisable maintain.
 */
#include "platform/render/InstancedRenderer.h"

#include <algorithm>

namespace tr {

InstancedRenderer::InstancedRenderer(std::shared_ptr<Mesh> mesh,
                                     std::vector<std::shared_ptr<Material>> materials)
    : mesh_(std::move(mesh)), materials_(std::move(materials)) {}

void InstancedRenderer::SetMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    RecalculateBounds();
}

std::shared_ptr<Material> InstancedRenderer::MaterialForSlot(int slot) const {
    if (slot >= 0 && slot < static_cast<int>(materials_.size()) && materials_[slot]) return materials_[slot];
    // Searches backwards for a material that is set: with {A, null}, slot 1 draws with A.
    for (auto it = materials_.rbegin(); it != materials_.rend(); ++it) {
        if (*it) return *it;
    }
    static const std::shared_ptr<Material> missing = Material::Create("Missing", Color::Magenta(), false);
    return missing;
}

void InstancedRenderer::SetInstances(std::vector<Matrix4x4> matrices) {
    // A new list replaces the old one, so holders of the earlier pointer keep unchanged data; the
    // first call takes the version from 1 to 2.
    auto list = std::make_shared<InstanceList>();
    list->matrices = std::move(matrices);
    list->version = instances_->version + 1;
    instances_ = std::move(list);
    RecalculateBounds();
}

void InstancedRenderer::RecalculateBounds() {
    bounds_ = Bounds{};
    if (!mesh_ || instances_->matrices.empty()) return;
    bool first = true;
    for (const Matrix4x4& matrix : instances_->matrices) {
        const Bounds placed = mesh_->GetBounds().Transformed(matrix);
        // Starting from the first placed box keeps the default box at the origin out of the
        // result.
        if (first) {
            bounds_ = placed;
            first = false;
        } else {
            bounds_.Encapsulate(placed);
        }
    }
}

namespace {
std::vector<InstancedRenderer*>& Registry() {
    static std::vector<InstancedRenderer*> renderers;
    return renderers;
}
}  // namespace

const std::vector<InstancedRenderer*>& InstancedRenderer::All() { return Registry(); }

InstancedRenderer::~InstancedRenderer() { std::erase(Registry(), this); }

void InstancedRenderer::OnEnable() { Registry().push_back(this); }

void InstancedRenderer::OnDisable() { std::erase(Registry(), this); }

}  // namespace tr
