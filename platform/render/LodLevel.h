#pragma once

#include <memory>

#include "platform/render/Mesh.h"

namespace tr {

/// A cheaper version of a renderer's mesh for distance. `geometricError` is how far, in metres, its
/// surface strays from the full mesh at most; the renderer draws the coarsest level whose error,
/// seen from the camera, covers no more than the camera's `lodErrorPixels`. Levels are listed
/// from fine to coarse, with growing errors, and keep the full mesh's submesh slots.
struct LodLevel {
    std::shared_ptr<Mesh> mesh;
    float geometricError = 0.0f;
};

}  // namespace tr
