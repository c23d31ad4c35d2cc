#include "content/vehicles/VehicleModel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Quaternion.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Primitives.h"
#include "platform/render/SolidBuilder.h"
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

// note: low poly is the look; a dozen sides is round enough for wheels and limbs near, half as
// many from a few metres off, and a box stands in for every round part further away.
constexpr int kSidesByDetail[] = {12, 6, 4};

/// How far a round part of `radius` strays from its full version at a level of detail, metres.
float RoundError(float radius, int detail) {
    if (detail == 0) return 0.0f;
    if (detail == 2) return radius * 0.42f;  // a circle's square: its corners stand out this far
    return radius * (std::cos(3.14159265f / 12.0f) - std::cos(3.14159265f / 6.0f) + 0.02f);
}

/// A profile part's solid, flat shaded: the two sides (leaning in towards the top by the taper)
/// and a panel across for every edge of the outline.
std::shared_ptr<Mesh> ProfileMesh(const ModelPart& part) {
    const std::vector<Vector2>& outline = part.profile;
    if (outline.size() < 3) return Primitives::Box(part.size);
    float low = outline[0].y, high = outline[0].y;
    for (const Vector2& p : outline) {
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    auto halfWidth = [&](float y) {
        const float t = high > low ? (y - low) / (high - low) : 0.0f;
        return part.size.x * 0.5f * (1.0f + (part.taper - 1.0f) * t);
    };
    SolidBuilder b("Profile");
    const std::size_t n = outline.size();
    Vector2 middle{};
    for (const Vector2& p : outline)
        middle += p;
    middle = middle / static_cast<float>(n);
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 centre{side * halfWidth(middle.y), middle.y, middle.x};
        for (std::size_t i = 0; i < n; ++i) {
            const Vector2& a = outline[i];
            const Vector2& c = outline[(i + 1) % n];
            b.Face({centre, {side * halfWidth(a.y), a.y, a.x}, {side * halfWidth(c.y), c.y, c.x}},
                   {side, 0.0f, 0.0f});
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2& a = outline[i];
        const Vector2& c = outline[(i + 1) % n];
        const Vector2 out = (a + c) * 0.5f - middle;
        b.Face({{-halfWidth(a.y), a.y, a.x},
                {halfWidth(a.y), a.y, a.x},
                {halfWidth(c.y), c.y, c.x},
                {-halfWidth(c.y), c.y, c.x}},
               {0.0f, out.y, out.x});
    }
    return b.Build();
}

/// The primitive of a part at unit-free base dimensions, and the per-axis stretch that brings it
/// to the part's size; `detail` 0 full, 1 fewer sides, 2 boxes for round parts.
std::shared_ptr<Mesh> PrimitiveFor(const ModelPart& part, Vector3& stretch, int detail) {
    const Vector3& s = part.size;
    stretch = Vector3::One();
    const int kSides = kSidesByDetail[std::clamp(detail, 0, 2)];
    if (detail >= 2 && part.kind != PrimitiveKind::Profile && part.kind != PrimitiveKind::Box) {
        // A torus lies in its XZ plane with the tube's thickness along Y; the others fill their size.
        return Primitives::Box(part.kind == PrimitiveKind::Torus ? Vector3{s.x, s.y * 0.5f, s.z} : s);
    }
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
            return Primitives::Torus(s.x * 0.5f - minor, minor, kSides + kSides / 2, std::max(3, kSides / 3));
        }
        case PrimitiveKind::Profile:
            return ProfileMesh(part);
    }
    return Primitives::Box(s);
}

}  // namespace

std::shared_ptr<Mesh> VehicleModel::BuildMesh(int detail) const {
    MeshBuilder builder(GetObject().Name());
    for (int slot = 0; slot < SlotCount(); ++slot) {
        builder.BeginSubmesh();
        for (const ModelPart& part : parts_) {
            if (part.materialSlot != slot) continue;
            Vector3 stretch;
            std::shared_ptr<Mesh> mesh = PrimitiveFor(part, stretch, detail);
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
    // note: a faint shine is not worth lighting every pixel for; paint, chrome and glass shine.
    render->gloss = !material.emissive && material.gloss >= 0.5f ? material.gloss : 0.0f;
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
    // The cheaper levels, with the most any round part strays in each.
    float largest = 0.0f;
    for (const ModelPart& part : parts_) {
        if (part.kind != PrimitiveKind::Box && part.kind != PrimitiveKind::Profile)
            largest = std::max(largest, std::max(part.size.x, part.size.z) * 0.5f);
    }
    if (largest > 0.0f)
        renderer.lodLevels = {{BuildMesh(1), RoundError(largest, 1)}, {BuildMesh(2), RoundError(largest, 2)}};
    renderer_ = &renderer;
    return renderer;
}

}  // namespace tr
