/*
 * Stores ground marks in a fixed-size ring and turns them into a mesh of separate quads.
 * AddSkidMark writes a slot, links it to the caller's last mark and sets dirty_; LateUpdate then
 * rebuilds the whole mesh once, however many marks were added since. Marks refer to each other by
 * slot index, so overwriting a slot must also cut the links that point to it.
 */
#include "platform/render/SkidMarks.h"

#include <algorithm>
#include <cmath>

#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

namespace tr {

void SkidMarks::Awake() {
    // The lower bound keeps the ring size above zero, which the modulo in AddSkidMark relies on.
    maxMarks = std::clamp(maxMarks, 16, 65536);
    marks_.clear();
    marks_.reserve(static_cast<std::size_t>(maxMarks));
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = "Skid marks";
    material_ = Material::Create("Skid marks", color);
    material_->transparent = true;
    MeshRenderer* renderer = GetObject().GetComponent<MeshRenderer>();
    if (!renderer) renderer = &GetObject().AddComponent<MeshRenderer>();
    renderer->SetMesh(mesh_);
    renderer->SetMaterial(material_);
}

int SkidMarks::AddSkidMark(const Vector3& position, const Vector3& normal, float intensity, int lastIndex) {
    if (marks_.capacity() == 0 && marks_.empty())
        marks_.reserve(static_cast<std::size_t>(std::clamp(maxMarks, 16, 65536)));
    const int capacity = static_cast<int>(marks_.capacity());
    const bool linked =
        lastIndex >= 0 && lastIndex < static_cast<int>(marks_.size()) && marks_[lastIndex].valid;
    // Returning the old index keeps the measuring point fixed, so short steps add up: at 0.1 m a
    // step and a 0.25 m minimum, two calls are skipped and the third lays a mark.
    if (linked && Vector3::Distance(marks_[lastIndex].position, position) < minDistance) return lastIndex;

    Mark mark;
    mark.normal = normal.Normalized() == Vector3::Zero() ? Vector3::Up() : normal.Normalized();
    mark.position = position + mark.normal * groundOffset;
    mark.intensity = std::isfinite(intensity) ? std::clamp(intensity, 0.0f, 1.0f) : 0.0f;
    mark.previous = linked ? lastIndex : -1;
    mark.valid = true;
    const Vector3 along = linked ? position - marks_[lastIndex].position : Vector3::Forward();
    // The stored point is lifted along its normal; on an even surface the cross product drops that
    // part and leaves a purely sideways vector.
    Vector3 side = Vector3::Cross(mark.normal, along).Normalized();
    if (side == Vector3::Zero()) side = Vector3::Right();
    mark.side = side * (markWidth * 0.5f);
    // The first mark of a strip was laid before its direction was known, so it takes its width
    // vector from the first segment.
    if (linked && marks_[lastIndex].previous < 0) marks_[lastIndex].side = mark.side;

    const int index = next_;
    if (index < static_cast<int>(marks_.size())) {
        marks_[index] = mark;
    } else {
        marks_.push_back(mark);
    }
    // A reused slot cuts the strip that ran into it.
    for (Mark& other : marks_) {
        // With a ring of 16, writing slot 0 again makes slot 1 a strip start if it was linked to
        // 0; otherwise its quad would stretch to the new mark.
        if (other.previous == index && &other != &marks_[index]) other.previous = -1;
    }
    next_ = (next_ + 1) % capacity;
    dirty_ = true;
    return index;
}

void SkidMarks::RebuildIfChanged() {
    if (!dirty_ || !mesh_) return;
    dirty_ = false;
    mesh_->positions.clear();
    mesh_->normals.clear();
    mesh_->colors.clear();
    mesh_->uvs.clear();
    mesh_->indices.clear();
    for (const Mark& mark : marks_) {
        if (!mark.valid || mark.previous < 0) continue;
        const Mark& from = marks_[mark.previous];
        const auto base = static_cast<std::uint32_t>(mesh_->positions.size());
        const Vector3 corners[4] = {from.position - from.side, from.position + from.side,
                                    mark.position + mark.side, mark.position - mark.side};
        const float alphas[4] = {from.intensity, from.intensity, mark.intensity, mark.intensity};
        const Vector3 normals[4] = {from.normal, from.normal, mark.normal, mark.normal};
        for (int i = 0; i < 4; ++i) {
            mesh_->positions.push_back(corners[i]);
            mesh_->normals.push_back(normals[i]);
            mesh_->colors.push_back(Color::White().WithAlpha(alphas[i]));
            mesh_->uvs.push_back({i == 1 || i == 2 ? 1.0f : 0.0f, i >= 2 ? 1.0f : 0.0f});
        }
        // Face up along the normal: wind clockwise as seen from above.
        const Vector3 facing = Vector3::Cross(corners[1] - corners[0], corners[2] - corners[0]);
        // On flat ground with travel along +z, side is +x and this cross product points down, so
        // the second branch swaps two corners.
        if (Vector3::Dot(facing, mark.normal) >= 0.0f) {
            mesh_->indices.insert(mesh_->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        } else {
            mesh_->indices.insert(mesh_->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
    }
    mesh_->RecalculateBounds();
    mesh_->MarkChanged();
}

void SkidMarks::LateUpdate() { RebuildIfChanged(); }

}  // namespace tr
