#pragma once

#include <array>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/render/Frustum.h"
#include "platform/scene/Component.h"
#include "platform/scene/Layers.h"

namespace tr {

/// What a camera fills its viewport with before drawing.
enum class CameraClear { Sky, SolidColor, DepthOnly, Nothing };

/// A view of the scene from its object's transform, looking along the object's Forward (+Z).
/// Enabled cameras draw in ascending `depth`; each draws the layers of its culling mask.
class Camera : public Component {
public:
    /// Full vertical field of view, degrees (clamped to 1..179 when used).
    float fieldOfView = 60.0f;
    /// Near and far clip distances, metres (0 < near < far).
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    /// Half the view's height in metres, in orthographic mode.
    float orthographicSize = 5.0f;
    LayerMask cullingMask = kAllLayers;
    /// Largest error, in pixels of the viewport's height, that a renderer's cheaper level of detail
    /// may show (see LodLevel); smaller keeps finer meshes farther out.
    float lodErrorPixels = 2.5f;
    /// Draw order among cameras: lower first.
    float depth = 0.0f;
    CameraClear clear = CameraClear::Sky;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// Normalised viewport rectangle (x, y, width, height in 0..1 of the window, y up).
    float viewportX = 0.0f, viewportY = 0.0f, viewportWidth = 1.0f, viewportHeight = 1.0f;

    /// Per-layer cull distances in metres: an object on layer i whose bounds are everywhere
    /// farther than `LayerCullDistances()[i]` from the camera is not drawn; 0 means the far plane.
    const std::array<float, Layers::kCount>& LayerCullDistances() const { return layerCullDistances_; }
    /// Sets all 32 at once (negative or non-finite values become 0).
    void SetLayerCullDistances(const std::array<float, Layers::kCount>& distances);
    /// The distance objects of `layer` are drawn to (the far plane when unset), metres.
    float CullDistanceForLayer(int layer) const;

    /// Width over height of the viewport for a window of the given pixel size (1 when empty).
    float AspectFor(int windowWidth, int windowHeight) const;
    /// Aspect for the current Screen size.
    float Aspect() const;

    Matrix4x4 WorldToCameraMatrix() const;
    /// Projection for the given aspect (width / height).
    Matrix4x4 ProjectionMatrix(float aspect) const;
    Matrix4x4 ViewProjection(float aspect) const { return ProjectionMatrix(aspect) * WorldToCameraMatrix(); }
    Frustum ViewFrustum(float aspect) const { return Frustum::FromMatrix(ViewProjection(aspect)); }

    /// World point to window pixels (x right, y up from the bottom-left) plus z = distance along
    /// the view in metres (negative behind the camera), for the current Screen size.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// A window pixel (x, y) and a distance along the view (z, metres) back to a world point.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;

    /// The first enabled camera tagged "MainCamera" (null when none).
    static Camera* Main();
    /// Every enabled, active camera, in draw order (by depth, then by enabling order).
    static std::vector<Camera*> AllCameras();

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::array<float, Layers::kCount> layerCullDistances_{};
};

}  // namespace tr
