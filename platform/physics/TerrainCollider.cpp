/*
 * Holds a height grid and serves it both to Bullet, as a heightfield shape, and to callers, as
 * interpolated heights. SetHeights checks the whole grid before replacing the old one and records
 * its height range, which BuildShape and ShapeOffset both rely on. Until a grid is accepted, no
 * shape is built and sampled heights are 0.
 */
#include "platform/physics/TerrainCollider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"

namespace tr {

namespace {
// Returns false so that callers can reject in one statement; the warning is logged even when no
// error string is wanted.
bool Fail(std::string* error, std::string message) {
    if (error) *error = message;
    Log::Warningf("TerrainCollider: {}", message);
    return false;
}
}  // namespace

bool TerrainCollider::SetHeights(HeightfieldData data, std::string* error) {
    if (data.width < 2 || data.depth < 2) return Fail(error, "the grid needs at least 2 x 2 samples");
    if (data.width > kMaxSide || data.depth > kMaxSide)
        return Fail(error, fmt::format("a {} x {} grid is too large", data.width, data.depth));
    if (data.heights.size() != static_cast<std::size_t>(data.width) * static_cast<std::size_t>(data.depth))
        return Fail(
            error, fmt::format("{} heights for a {} x {} grid", data.heights.size(), data.width, data.depth));
    // Written as a negated comparison so that NaN is rejected too.
    if (!(data.cellSizeX > 0.0f) || !(data.cellSizeZ > 0.0f) || !std::isfinite(data.cellSizeX) ||
        !std::isfinite(data.cellSizeZ))
        return Fail(error, "cell sizes must be positive");
    float lo = data.heights.front();
    float hi = lo;
    for (float h : data.heights) {
        if (!std::isfinite(h)) return Fail(error, "a height is not finite");
        lo = std::min(lo, h);
        hi = std::max(hi, h);
    }
    data_ = std::move(data);
    minHeight_ = lo;
    maxHeight_ = hi;
    ShapeChanged();
    return true;
}

float TerrainCollider::SampleHeight(float localX, float localZ) const {
    if (data_.heights.empty()) return 0.0f;
    float gx = std::clamp(localX / data_.cellSizeX, 0.0f, static_cast<float>(data_.width - 1));
    float gz = std::clamp(localZ / data_.cellSizeZ, 0.0f, static_cast<float>(data_.depth - 1));
    // Stops one short of the last sample so that x0 + 1 exists. With width 5, gx = 4 gives x0 = 3
    // and fx = 1, which is exactly the last sample.
    int x0 = std::min(static_cast<int>(gx), data_.width - 2);
    int z0 = std::min(static_cast<int>(gz), data_.depth - 2);
    float fx = gx - static_cast<float>(x0);
    float fz = gz - static_cast<float>(z0);
    auto at = [&](int x, int z) { return data_.heights[static_cast<std::size_t>(z) * data_.width + x]; };
    float a = at(x0, z0) + (at(x0 + 1, z0) - at(x0, z0)) * fx;
    float b = at(x0, z0 + 1) + (at(x0 + 1, z0 + 1) - at(x0, z0 + 1)) * fx;
    return a + (b - a) * fz;
}

std::unique_ptr<btCollisionShape> TerrainCollider::BuildShape(const Vector3& scale) const {
    if (data_.heights.empty()) return nullptr;
    // Bullet keeps the pointer to the heights and makes no copy, so the array must outlive the
    // shape. The 1 after the height range selects Y as up.
    auto shape = std::make_unique<btHeightfieldTerrainShape>(
        data_.width, data_.depth, data_.heights.data(), 1.0f, minHeight_, maxHeight_, 1, PHY_FLOAT, false);
    // The shape is built with samples one unit apart; scaling supplies the cell size.
    shape->setLocalScaling(btVector3(data_.cellSizeX * std::fabs(scale.x), std::fabs(scale.y),
                                     data_.cellSizeZ * std::fabs(scale.z)));
    // why: large grids are far quicker to ray-test with Bullet's quad tree of height ranges.
    if (data_.width * data_.depth > 64 * 64) shape->buildAccelerator();
    return shape;
}

// Five samples 2 m apart give an X offset of 4, and heights from -1 to 3 give a Y offset of 1.
Vector3 TerrainCollider::ShapeOffset(const Vector3& /*scale*/) const {
    // Bullet centres the grid on its bounds; sample (0, 0) is at the object's origin here.
    return {0.5f * static_cast<float>(data_.width - 1) * data_.cellSizeX, 0.5f * (minHeight_ + maxHeight_),
            0.5f * static_cast<float>(data_.depth - 1) * data_.cellSizeZ};
}

}  // namespace tr
