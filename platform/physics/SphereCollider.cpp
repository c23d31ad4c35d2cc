/*
 * Builds a Bullet sphere sized by its radius and the object's scale.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletConvert.h"

namespace tr {

void SphereCollider::SetRadius(float radius) {
    radius_ = std::isfinite(radius) ? std::max(std::fabs(radius), 0.001f) : 0.5f;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale) const {
    // A sphere cannot stretch per axis: radius 0.5 at scale (1, -3, 2) becomes 1.5.
    float factor = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return std::make_unique<btSphereShape>(std::max(radius_ * factor, 0.0005f));
}

}  // namespace tr
