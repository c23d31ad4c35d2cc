/*
 * Turns a view-projection matrix into six inward-facing planes and tests boxes and points by their
 * signed distance to each.
 */
#include "platform/render/Frustum.h"

#include <cmath>

namespace tr {

Frustum Frustum::FromMatrix(const Matrix4x4& viewProjection) {
    // Gribb and Hartmann: clip-space inequalities -w <= x, y, z <= w as row combinations.
    const Vector4 r0 = viewProjection.GetRow(0), r1 = viewProjection.GetRow(1);
    const Vector4 r2 = viewProjection.GetRow(2), r3 = viewProjection.GetRow(3);
    // For example, -w <= x becomes r3 + r0 >= 0, and x <= w becomes r3 - r0 >= 0.
    const Vector4 rows[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    Frustum frustum;
    for (int i = 0; i < 6; ++i) {
        Vector3 n{rows[i].x, rows[i].y, rows[i].z};
        float length = n.Magnitude();
        // A row with almost no normal is left unscaled instead of being divided by zero.
        if (length < 1e-12f) length = 1.0f;
        frustum.planes_[i] = Plane{n / length, rows[i].w / length};
    }
    return frustum;
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Plane& plane : planes_) {
        // The box's reach along the normal: extents (1, 2, 3) and normal (0, 1, 0) give 2.
        const float radius = std::fabs(plane.normal.x) * box.extents.x +
                             std::fabs(plane.normal.y) * box.extents.y +
                             std::fabs(plane.normal.z) * box.extents.z;
        if (Vector3::Dot(plane.normal, box.center) + plane.distance < -radius) return false;
    }
    return true;
}

bool Frustum::Contains(const Vector3& point) const {
    for (const Plane& plane : planes_) {
        if (Vector3::Dot(plane.normal, point) + plane.distance < 0.0f) return false;
    }
    return true;
}

}  // namespace tr
