#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/scene/Layers.h"

namespace tr {

/// How far a camera draws the objects of one render layer.
struct LayerRenderLimitData {
    /// Name of a render layer (see Layers).
    std::string LayerName;
    /// Drawing distance in metres; 0 means the camera's own far distance.
    float RenderDistance = 200.0f;

    /// The 32 per-layer distances for `limits`: 0 for every layer not listed; a later entry for
    /// the same layer wins. Entries naming no layer, or with a distance that is negative or not a
    /// number, are skipped with a warning.
    static std::array<float, Layers::kCount> BuildCullDistances(
        const std::vector<LayerRenderLimitData>& limits);
};

}  // namespace tr
