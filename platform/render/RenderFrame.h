#pragma once

#include <memory>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/render/InstancedRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"

namespace tr {

class MeshRenderer;

/// One draw: a submesh with a material at one or more object-to-world matrices (instanced when
/// there are several): either this frame's `instances`, or a fixed set kept on the GPU.
struct DrawBatch {
    std::shared_ptr<Mesh> mesh;
    int submesh = 0;
    std::shared_ptr<Material> material;
    std::vector<Matrix4x4> instances;
    /// Placements of an instanced renderer (then `instances` is empty).
    std::shared_ptr<const InstanceList> fixedInstances;
    /// Added to every placed vertex of a fixed set: the world copy it is drawn at, metres.
    Vector3 offset;
    /// The surface dissolves from `fadeStart` to `fadeEnd` metres from the camera (its draw
    /// distance); `fadeEnd` 0 means it never does.
    float fadeStart = 0.0f;
    float fadeEnd = 0.0f;
    /// 0..1: how far a mesh with morph heights has moved its vertices onto its next cheaper
    /// level's surface (see Mesh::morphHeights).
    float morph = 0.0f;
    /// Distance from the camera, metres (transparent batches are drawn far to near).
    float distance = 0.0f;

    std::size_t InstanceCount() const {
        return fixedInstances ? fixedInstances->matrices.size() : instances.size();
    }
};

/// What one camera sees this frame, culled and grouped, ready for a GPU backend.
struct CameraView {
    Camera* camera = nullptr;
    Matrix4x4 view;
    Matrix4x4 projection;
    Vector3 position;
    /// Viewport in window pixels, bottom-left origin.
    int viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;
    CameraClear clear = CameraClear::Sky;
    Color background;
    /// How far the camera sees: its far plane, or nearer where the fog has hidden everything, metres.
    float viewDistance = 0.0f;
    std::vector<DrawBatch> opaque;
    std::vector<DrawBatch> transparent;
    /// Renderers that passed culling (counted once per world copy).
    int drawnRenderers = 0;
    int culledRenderers = 0;
    /// Renderers kept by culling (each once).
    std::vector<MeshRenderer*> visible;
};

/// Everything a backend needs to draw one frame.
struct RenderFrame {
    int width = 0;
    int height = 0;
    std::vector<CameraView> views;
    RenderSettings settings;
    /// Unit direction the sunlight travels in; zero colour when the scene has no light.
    Vector3 lightDirection{0.0f, -1.0f, 0.0f};
    Color lightColor = Color::Black();
    /// Game time of the frame, seconds (moves the water and the clouds).
    float time = 0.0f;
    std::vector<DebugLines::Line> lines;
};

}  // namespace tr
