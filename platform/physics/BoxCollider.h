#pragma once

#include "platform/physics/Collider.h"

namespace tr {

/// A box, `size` metres along the object's axes (scaled by the object's scale).
/// note: Bullet's ray test against convex shapes loses precision on boxes kilometres wide (rays
/// report hits above the face); large ground belongs in a TerrainCollider or MeshCollider.
class BoxCollider : public Collider {
public:
    Vector3 Size() const { return size_; }
    /// Each component > 0; smaller values are raised to 1 mm.
    void SetSize(const Vector3& size);

    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;

private:
    Vector3 size_ = Vector3::One();
};

}  // namespace tr
