#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Matrix4x4.h"
#include "platform/render/Bounds.h"
#include "platform/render/LodLevel.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace tr {

/// Fixed placements of one mesh, world space, shared with the GPU copy (which is made once and
/// refreshed only when `version` changes).
struct InstanceList {
    std::vector<Matrix4x4> matrices;
    std::uint64_t version = 1;
};

/// Draws one mesh at many fixed placements with one draw per submesh: trees, props, street lights.
/// The placements are world matrices (the object's own transform is not applied), kept on the GPU
/// between frames; the whole set is culled as one box, and picks its level of detail by the
/// distance to that box. One renderer per patch of ground keeps both the culling and the level
/// choice local.
class InstancedRenderer : public Component {
public:
    InstancedRenderer() = default;
    InstancedRenderer(std::shared_ptr<Mesh> mesh, std::vector<std::shared_ptr<Material>> materials);

    const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> mesh);
    /// One material per submesh slot; a missing slot draws with the last material.
    const std::vector<std::shared_ptr<Material>>& Materials() const { return materials_; }
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials) { materials_ = std::move(materials); }
    std::shared_ptr<Material> MaterialForSlot(int slot) const;

    /// Replaces the placements (and the box round them).
    void SetInstances(std::vector<Matrix4x4> matrices);
    const std::shared_ptr<const InstanceList>& Instances() const { return instances_; }
    int InstanceCount() const { return static_cast<int>(instances_->matrices.size()); }

    /// Box round every placed mesh (empty at the origin without placements).
    const Bounds& WorldBounds() const { return bounds_; }

    /// Drawn also at the world's shifted copies (static scenery of the wrapping map).
    bool repeatsAcrossWorldEdges = false;
    /// A detail (a loose prop, a contact shadow) that the lowest graphics tier leaves out (see
    /// RenderSettings::drawDetails).
    bool detail = false;
    /// Cheaper meshes for distance (see LodLevel).
    std::vector<LodLevel> lodLevels;
    /// Not drawn farther than this from the camera, metres (0: no limit of its own); the last
    /// stretch dissolves.
    float maxDrawDistance = 0.0f;

    /// Every enabled renderer on an active object, in enabling order.
    static const std::vector<InstancedRenderer*>& All();

    ~InstancedRenderer() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void RecalculateBounds();

    std::shared_ptr<Mesh> mesh_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::shared_ptr<const InstanceList> instances_ = std::make_shared<InstanceList>();
    Bounds bounds_;
};

}  // namespace tr
