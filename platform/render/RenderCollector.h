#pragma once

#include <memory>
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/render/RenderFrame.h"

namespace tr {

class Camera;
class Frustum;
class Scene;

/// Walks the scene's cameras, renderers and particle emitters and builds the frame to draw:
/// per camera, the renderers on its culling mask within its frustum and per-layer cull distance,
/// grouped into instanced batches by mesh, submesh and material; particles as camera-facing quads.
/// It also sends the visibility notices (a renderer is visible when any camera kept it).
/// Keeps buffers between frames; one collector per backend.
class RenderCollector {
public:
    struct Options {
        /// Offsets at which renderers marked `repeatsAcrossWorldEdges` are drawn again (the
        /// wrapping world's shifted copies). The zero offset is always drawn.
        std::vector<Vector3> worldCopyOffsets;
        /// Side of the wrapping map in metres (0: the world does not wrap). When set, each
        /// camera also draws the copies its far plane reaches across the map's edges.
        float wrapMapSize = 0.0f;
    };

    /// Builds `out` for a window of `width` x `height` pixels.
    void Collect(int width, int height, RenderFrame& out, const Options& options);
    void Collect(int width, int height, RenderFrame& out) { Collect(width, height, out, Options{}); }

    /// Only the visibility notices of a frame of `width` x `height` pixels, with the same cameras,
    /// culling and moment as a drawn frame, for runs that draw nothing (headless), so that the
    /// world they play reacts to being seen as it does in a window.
    void UpdateVisibility(int width, int height, const Options& options);

    /// Builds the view of one camera (no visibility notices); exposed for tests and tools.
    CameraView BuildView(Camera& camera, int width, int height, const Options& options);

private:
    /// Particles as camera-facing quads, one mesh per emitter the camera keeps.
    void AddParticles(const Camera& camera, const Frustum& frustum, CameraView& view);

    std::vector<std::shared_ptr<Mesh>> particleMeshes_;
    std::size_t particleMeshesUsed_ = 0;
};

}  // namespace tr
