#pragma once

#include <vector>

#include "content/vehicles/ModelPart.h"
#include "content/vehicles/VehicleMaterial.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

/// The visible shape of one object of a vehicle: low-poly parts and the material slots they are
/// painted with. Swapping the material of a slot repaints every part that uses it (the police
/// livery swaps the body paint this way).
class VehicleModel : public Component {
public:
    /// Adds a part; its slot must exist when the model is drawn (checked by IsConsistent).
    void AddPart(const ModelPart& part) { parts_.push_back(part); }
    const std::vector<ModelPart>& Parts() const { return parts_; }

    /// The material slots, index = slot number.
    const std::vector<VehicleMaterial>& Materials() const { return materials_; }
    void SetMaterials(std::vector<VehicleMaterial> materials) { materials_ = std::move(materials); }
    int SlotCount() const { return static_cast<int>(materials_.size()); }
    /// Replaces the material of one slot (and of the renderer's slot once attached). False (and
    /// nothing changed) for a slot that does not exist.
    bool SetMaterial(int slot, const VehicleMaterial& material);
    /// The material of a slot, or null for a slot that does not exist.
    const VehicleMaterial* Material(int slot) const;

    /// True when every part names an existing slot and has a positive size.
    bool IsConsistent() const;
    /// The corners of every part's bounding box, in the object's local space (the dent mesh of a
    /// car's damage starts from these).
    std::vector<Vector3> CornerVertices() const;

    /// One mesh of every part, submesh i holding the parts painted with slot i (so a renderer's
    /// material slots are the model's). `detail` 0 is the full model, 1 rounds with half the sides,
    /// 2 boxes round parts in (the renderer's cheaper levels, from AttachRenderer).
    std::shared_ptr<Mesh> BuildMesh(int detail = 0) const;
    /// The render material of a slot's surface.
    static std::shared_ptr<tr::Material> ToRenderMaterial(const VehicleMaterial& material);
    /// Adds a MeshRenderer with the built mesh, its cheaper levels and the slots' materials to this
    /// object (once; a second call returns the same renderer). Recipes call it when the model is
    /// complete.
    MeshRenderer& AttachRenderer();
    /// The attached renderer, or null before AttachRenderer.
    MeshRenderer* Renderer() const { return renderer_.Get(); }

private:
    std::vector<ModelPart> parts_;
    std::vector<VehicleMaterial> materials_;
    Handle<MeshRenderer> renderer_;
};

}  // namespace tr
