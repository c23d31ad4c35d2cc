#include "content/vehicles/VehicleModel.h"

#include "platform/core/Quaternion.h"

namespace tr {

bool VehicleModel::SetMaterial(int slot, const VehicleMaterial& material) {
    if (slot < 0 || slot >= SlotCount()) return false;
    materials_[static_cast<size_t>(slot)] = material;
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

}  // namespace tr
