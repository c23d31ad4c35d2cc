#pragma once

#include <array>

#include "platform/core/Matrix4x4.h"
#include "platform/core/Vector3.h"
#include "platform/render/Bounds.h"

namespace tr {

/// The six planes of a camera's view volume, taken from a view-projection matrix (GL clip space).
/// Each plane keeps the points with Dot(normal, p) + distance >= 0 on its inside.
class Frustum {
public:
    struct Plane {
        Vector3 normal;
        float distance = 0.0f;
    };

    Frustum() = default;
    /// Planes of `viewProjection` (projection * worldToCamera); the six are left, right, bottom,
    /// top, near, far.
    static Frustum FromMatrix(const Matrix4x4& viewProjection);

    /// False only when the box is wholly outside one plane (a conservative test: boxes near a
    /// corner may pass).
    bool Intersects(const Bounds& box) const;
    bool Contains(const Vector3& point) const;
    const std::array<Plane, 6>& Planes() const { return planes_; }

private:
    std::array<Plane, 6> planes_{};
};

}  // namespace tr
