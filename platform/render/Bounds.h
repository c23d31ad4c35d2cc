#pragma once

#include "platform/core/Matrix4x4.h"
#include "platform/core/Vector3.h"

namespace tr {

/// An axis-aligned box in world or mesh space, metres: a centre and half sizes (extents >= 0).
struct Bounds {
    Vector3 center = Vector3::Zero();
    Vector3 extents = Vector3::Zero();

    Bounds() = default;
    Bounds(const Vector3& centerValue, const Vector3& sizeValue)
        : center(centerValue), extents(sizeValue * 0.5f) {}

    static Bounds FromMinMax(const Vector3& min, const Vector3& max);
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }

    /// Grows the box to take in `point`.
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& other);
    bool Contains(const Vector3& point) const;
    /// The point of the box nearest to `point` (the point itself when inside).
    Vector3 ClosestPoint(const Vector3& point) const;
    /// The box around this box after an affine transform (rotation grows it).
    Bounds Transformed(const Matrix4x4& matrix) const;
};

}  // namespace tr
