/*
 * Checks, axis by axis, whether the view crosses a map edge and returns one shift per neighbour
 * tile it may reach.
 */
#include "platform/render/WorldCopies.h"

#include <cmath>

namespace tr {

std::vector<Vector3> WorldCopies::OffsetsFor(const Vector3& camera, float viewDistance, float mapSize) {
    std::vector<Vector3> offsets;
    // The negated comparisons also reject NaN.
    if (!(mapSize > 0.0f) || !(viewDistance > 0.0f) || !std::isfinite(mapSize)) return offsets;
    const float half = mapSize * 0.5f;
    // Which neighbours the view reaches, per axis: -1 (over the low edge), +1 (the high edge).
    auto reach = [&](float at, int side) {
        return side == 0 || (side > 0 ? at + viewDistance > half : at - viewDistance < -half);
    };
    for (int sx = -1; sx <= 1; ++sx) {
        for (int sz = -1; sz <= 1; ++sz) {
            if (sx == 0 && sz == 0) continue;
            // With a 1000 m map, a 100 m view and a camera at x 450, z 0, just (1000, 0, 0) is
            // added; a corner tile needs both axes to reach.
            if (reach(camera.x, sx) && reach(camera.z, sz))
                offsets.push_back({static_cast<float>(sx) * mapSize, 0.0f, static_cast<float>(sz) * mapSize});
        }
    }
    return offsets;
}

}  // namespace tr
