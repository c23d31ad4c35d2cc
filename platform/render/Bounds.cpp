#include "platform/render/Bounds.h"

#include <cmath>

namespace tr {

Bounds Bounds::FromMinMax(const Vector3& min, const Vector3& max) {
    Bounds b;
    b.center = (min + max) * 0.5f;
    b.extents = (max - min) * 0.5f;
    return b;
}

void Bounds::Encapsulate(const Vector3& point) {
    *this = FromMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    *this = FromMinMax(Vector3::Min(Min(), other.Min()), Vector3::Max(Max(), other.Max()));
}

bool Bounds::Contains(const Vector3& point) const {
    const Vector3 lo = Min(), hi = Max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
           point.z <= hi.z;
}

Vector3 Bounds::ClosestPoint(const Vector3& point) const {
    return Vector3::Min(Vector3::Max(point, Min()), Max());
}

Bounds Bounds::Transformed(const Matrix4x4& matrix) const {
    // why: the extents of a transformed box are the absolute matrix times the extents, which is
    // exact for the box's corners without visiting all eight.
    Bounds out;
    out.center = matrix.MultiplyPoint3x4(center);
    for (int row = 0; row < 3; ++row) {
        float e = 0.0f;
        for (int column = 0; column < 3; ++column)
            e += std::fabs(matrix(row, column)) * extents[column];
        out.extents[row] = e;
    }
    return out;
}

}  // namespace tr
