#pragma once

#include <functional>
#include <optional>

#include "platform/core/Vector3.h"
#include "platform/scene/Layers.h"

namespace tr {

/// A ray cast used by the lane authoring tools to find the road surface: from `origin` along the
/// unit `direction` for at most `maxDistance` metres against the layers in `layerMask`; gives the
/// world hit point, or nothing on a miss. Content connects it to the physics world's raycast.
using RoadSurfaceProbe = std::function<std::optional<Vector3>(const Vector3& origin, const Vector3& direction,
                                                              float maxDistance, LayerMask layerMask)>;

}  // namespace tr
