#pragma once

#include <string>
#include <vector>

#include "platform/physics/Collider.h"

namespace tr {

/// A height grid: `width` × `depth` samples, `cellSize` metres apart along local X and Z, sample
/// (0, 0) at the object's origin; heights[x + z·width] in metres.
struct HeightfieldData {
    int width = 0;
    int depth = 0;
    float cellSizeX = 1.0f;
    float cellSizeZ = 1.0f;
    std::vector<float> heights;
};

/// A terrain collider over a height grid (static ground).
class TerrainCollider : public Collider {
public:
    /// Largest grid side, samples.
    static constexpr int kMaxSide = 8193;

    /// Takes the grid. Returns false, keeping the previous grid, with `error` set, for a grid
    /// smaller than 2 × 2 or larger than kMaxSide, a heights list of the wrong length,
    /// non-positive cell sizes or non-finite heights.
    bool SetHeights(HeightfieldData data, std::string* error = nullptr);
    const HeightfieldData& Heights() const { return data_; }
    /// Height of the ground under a local (x, z) point, bilinear within its cell; the nearest edge
    /// outside the grid.
    float SampleHeight(float localX, float localZ) const;

    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    Vector3 ShapeOffset(const Vector3& scale) const override;

private:
    HeightfieldData data_;
    float minHeight_ = 0.0f;
    float maxHeight_ = 0.0f;
};

}  // namespace tr
