#pragma once

#include "platform/physics/Collider.h"

namespace tr {

/// A sphere of `radius` metres (scaled by the largest scale component).
class SphereCollider : public Collider {
public:
    float Radius() const { return radius_; }
    /// > 0; smaller values are raised to 1 mm.
    void SetRadius(float radius);

    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace tr
