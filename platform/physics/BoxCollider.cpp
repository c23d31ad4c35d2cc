/*
 * Turns a cleaned-up box size and the object's world scale into a Bullet box; SetSize calls
 * ShapeChanged so that an attached collider is rebuilt.
 */
#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletConvert.h"

namespace tr {

namespace {
// Non-finite input becomes 1 and the sign is dropped: -2 gives 2, 0 gives 0.001.
float Positive(float value) { return std::isfinite(value) ? std::max(std::fabs(value), 0.001f) : 1.0f; }
}  // namespace

void BoxCollider::SetSize(const Vector3& size) {
    size_ = {Positive(size.x), Positive(size.y), Positive(size.z)};
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale) const {
    Vector3 half = Vector3::Scale(size_, {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}) * 0.5f;
    // Keeps a zero scale on one axis from producing a flat box.
    half = {std::max(half.x, 0.0005f), std::max(half.y, 0.0005f), std::max(half.z, 0.0005f)};
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    // why: Bullet's default 4 cm margin is too much for thin boxes.
    shape->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
    return shape;
}

}  // namespace tr
