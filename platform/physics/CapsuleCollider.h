#pragma once

#include "platform/physics/Collider.h"

namespace tr {

/// A capsule: `height` metres end to end (caps included) along one local axis, `radius` metres.
class CapsuleCollider : public Collider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    /// End-to-end length, at least twice the radius.
    float Height() const { return height_; }
    void SetHeight(float height);
    /// Axis of the capsule: 0 X, 1 Y (default), 2 Z.
    int Direction() const { return direction_; }
    void SetDirection(int axis);

    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace tr
