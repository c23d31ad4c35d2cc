/*
 * Cleans up capsule dimensions and builds the Bullet capsule for the chosen axis from them and the
 * world scale. Each setter ends in ShapeChanged, so an attached collider picks up the new value.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletConvert.h"

namespace tr {

void CapsuleCollider::SetRadius(float radius) {
    radius_ = std::isfinite(radius) ? std::max(std::fabs(radius), 0.001f) : 0.5f;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = std::isfinite(height) ? std::max(std::fabs(height), 0.0f) : 2.0f;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    direction_ = std::clamp(axis, 0, 2);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale) const {
    Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    float along = s[direction_];
    // The cross-section must stay round, so the larger of the two sideways scales widens the
    // radius.
    float across =
        direction_ == 0 ? std::max(s.y, s.z) : (direction_ == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
    float radius = std::max(radius_ * across, 0.0005f);
    // Bullet wants the length between the cap centres: height 2 and radius 0.5 leave 1. A height
    // below twice the radius leaves 0, which is a sphere.
    float cylinder = std::max(height_ * along - 2.0f * radius, 0.0f);
    switch (direction_) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        default:
            return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
}

}  // namespace tr
