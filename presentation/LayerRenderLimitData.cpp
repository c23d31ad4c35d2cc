/*
 * Turns a list of named layer limits into one array of distances indexed by layer number, warning
 * about and skipping unusable entries.
 */
#include "presentation/LayerRenderLimitData.h"

#include <cmath>

#include "platform/core/Log.h"

namespace tr {

std::array<float, Layers::kCount> LayerRenderLimitData::BuildCullDistances(
    const std::vector<LayerRenderLimitData>& limits) {
    // Starts at zero, which remains for layers without a usable entry and leaves them the camera's
    // own distance.
    std::array<float, Layers::kCount> distances{};
    for (const LayerRenderLimitData& limit : limits) {
        int layer = Layers::NameToLayer(limit.LayerName);
        if (layer < 0 || layer >= Layers::kCount) {
            Log::Warningf("LimitRenderDistance: no render layer is called '{}'", limit.LayerName);
            continue;
        }
        // note: a negative or broken distance would hide the layer entirely; keep the camera's own.
        if (!std::isfinite(limit.RenderDistance) || limit.RenderDistance < 0.0f) {
            Log::Warningf("LimitRenderDistance: distance {} for layer '{}' is not usable",
                          limit.RenderDistance, limit.LayerName);
            continue;
        }
        // When two entries name the same layer, the later usable one wins.
        distances[static_cast<std::size_t>(layer)] = limit.RenderDistance;
    }
    return distances;
}

}  // namespace tr
