#include "content/vehicles/VehicleModel.h"

#include <algorithm>

#include "platform/core/Quaternion.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Primitives.h"
#include "platform/scene/SceneObject.h"

namespace tr {

bool VehicleModel::SetMaterial(int slot, const VehicleMaterial& material) {
    if (slot < 0 || slot >= SlotCount()) return false;
    materials_[static_cast<size_t>(slot)] = material;
    if (MeshRenderer* renderer = renderer_.Get()) renderer->SetMaterial(slot, ToRenderMaterial(material));
    return true;
}

const VehicleMaterial* VehicleModel::Material(int slot) const {
    if (slot < 0 || slot >= SlotCount()) return nullptr;
    return &materials_[static_cast<size_t>(slot)];
}

bool VehicleModel::IsConsistent() const {
    for (const ModelPart& part : parts_) {
        if (part.materialSlot < 0 || part.materialSlot >= SlotCount()) return false;
        if (!(part.size.x > 0.0f && part.size.y > 0.0f && part.size.z > 0.0f)) return false;
    }
    return true;
}

std::vector<Vector3> VehicleModel::CornerVertices() const {
    std::vector<Vector3> corners;
    corners.reserve(parts_.size() * 8);
    for (const ModelPart& part : parts_) {
        Quaternion rotation = Quaternion::Euler(part.rotation);
        Vector3 half = part.size * 0.5f;
        for (int i = 0; i < 8; ++i) {
            Vector3 local{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
            corners.push_back(part.position + rotation * local);
        }
    }
    return corners;
}

namespace {

// note: low poly is the look; a dozen sides is round enough for wheels and limbs.
constexpr int kSides = 12;

/// The primitive of a part at unit-free base dimensions, and the per-axis stretch that brings it
/// to the part's size.
std::shared_ptr<Mesh> PrimitiveFor(const ModelPart& part, Vector3& stretch) {
    const Vector3& s = part.size;
    stretch = Vector3::One();
    switch (part.kind) {
        case PrimitiveKind::Box:
            return Primitives::Box(s);
        case PrimitiveKind::Cylinder:
            stretch = {1.0f, 1.0f, s.z / s.x};
            return Primitives::Cylinder(s.x * 0.5f, s.y, kSides);
        case PrimitiveKind::Sphere:
            stretch = {1.0f, s.y / s.x, s.z / s.x};
            return Primitives::Sphere(s.x * 0.5f, kSides, kSides / 2);
        case PrimitiveKind::Capsule: {
            float radius = s.x * 0.5f;
            stretch = {1.0f, 1.0f, s.z / s.x};
            return Primitives::Capsule(radius, std::max(s.y, 2.0f * radius), kSides, 3);
        }
        case PrimitiveKind::Torus: {
            float minor = std::min(s.y, s.x * 0.5f) * 0.5f;
            stretch = {1.0f, 1.0f, s.z / s.x};
            return Primitives::Torus(s.x * 0.5f - minor, minor, kSides * 2, kSides / 2);
        }
    }
    return Primitives::Box(s);
}

}  // namespace

std::shared_ptr<Mesh> VehicleModel::BuildMesh() const {
    MeshBuilder builder(GetObject().Name());
    for (int slot = 0; slot < SlotCount(); ++slot) {
        builder.BeginSubmesh();
        for (const ModelPart& part : parts_) {
            if (part.materialSlot != slot) continue;
            Vector3 stretch;
            std::shared_ptr<Mesh> mesh = PrimitiveFor(part, stretch);
            Quaternion rotation = Quaternion::Euler(part.rotation);
            std::uint32_t base = builder.VertexCount();
            for (size_t i = 0; i < mesh->positions.size(); ++i) {
                Vector3 normal = i < mesh->normals.size() ? mesh->normals[i] : Vector3::Up();
                // A stretched surface's normal shrinks along the stretch (inverse scale).
                Vector3 n{normal.x / stretch.x, normal.y / stretch.y, normal.z / stretch.z};
                Vector2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : Vector2{};
                builder.AddVertex(part.position + rotation * (mesh->positions[i] * stretch),
                                  (rotation * n).Normalized(), uv);
            }
            for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3)
                builder.AddTriangle(base + mesh->indices[i], base + mesh->indices[i + 1],
                                    base + mesh->indices[i + 2]);
        }
    }
    return builder.Build();
}

std::shared_ptr<tr::Material> VehicleModel::ToRenderMaterial(const VehicleMaterial& material) {
    auto render = tr::Material::Create(material.name, material.colour, !material.emissive);
    render->transparent = material.colour.a < 1.0f;
    return render;
}

MeshRenderer& VehicleModel::AttachRenderer() {
    if (MeshRenderer* existing = renderer_.Get()) return *existing;
    std::vector<std::shared_ptr<tr::Material>> materials;
    materials.reserve(materials_.size());
    for (const VehicleMaterial& material : materials_)
        materials.push_back(ToRenderMaterial(material));
    auto& renderer = GetObject().AddComponent<MeshRenderer>(BuildMesh(), nullptr);
    renderer.SetMaterials(std::move(materials));
    renderer_ = &renderer;
    return renderer;
}

}  // namespace tr
