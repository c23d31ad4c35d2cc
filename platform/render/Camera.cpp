/*
 * Maps points between world space and window pixels, and keeps a process-wide list of enabled
 * cameras. Both conversions build on the same view and projection matrices, and the aspect ratio
 * comes from the current window size and the camera's viewport fractions. Enabling appends a
 * camera to the list, disabling or destroying removes it, and the lookups read that list in order.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Finite.h"
#include "platform/core/Mathf.h"
#include "platform/core/Screen.h"
#include "platform/scene/SceneObject.h"

namespace tr {
namespace {

// Enabled cameras in enabling order; components unregister themselves before they die.
std::vector<Camera*>& Registry() {
    // Built on first call, so it is ready however early a camera is enabled. The pointers do not
    // own their cameras.
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

void Camera::SetLayerCullDistances(const std::array<float, Layers::kCount>& distances) {
    for (int i = 0; i < Layers::kCount; ++i) {
        const float d = distances[i];
        // Zero marks a layer without its own distance; CullDistanceForLayer then answers with the
        // far plane.
        layerCullDistances_[i] = std::isfinite(d) && d > 0.0f ? d : 0.0f;
    }
}

float Camera::CullDistanceForLayer(int layer) const {
    const float far = Finite(farClipPlane, 1000.0f);
    if (layer < 0 || layer >= Layers::kCount) return far;
    const float d = layerCullDistances_[layer];
    return d > 0.0f ? d : far;
}

float Camera::AspectFor(int windowWidth, int windowHeight) const {
    const float w = static_cast<float>(windowWidth) * viewportWidth;
    const float h = static_cast<float>(windowHeight) * viewportHeight;
    // A window or viewport without area yields 1 instead of a division by zero.
    return w > 0.0f && h > 0.0f ? w / h : 1.0f;
}

float Camera::Aspect() const { return AspectFor(Screen::Width(), Screen::Height()); }

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    return Matrix4x4::WorldToCamera(t.Position(), t.Rotation());
}

Matrix4x4 Camera::ProjectionMatrix(float aspect) const {
    const float nearPlane = std::max(Finite(nearClipPlane, 0.3f), 1e-4f);
    // Keeps the depth range from collapsing or inverting: near 0.3 with far 0.1 gives a far plane
    // of 0.3003.
    const float farPlane = std::max(Finite(farClipPlane, 1000.0f), nearPlane * 1.001f);
    if (orthographic) {
        // The size is half the view height: 5 at aspect 2 shows 20 by 10 units.
        const float h = std::max(Finite(orthographicSize, 5.0f), 1e-4f);
        const float w = h * aspect;
        return Matrix4x4::Ortho(-w, w, -h, h, nearPlane, farPlane);
    }
    return Matrix4x4::Perspective(std::clamp(Finite(fieldOfView, 60.0f), 1.0f, 179.0f), aspect, nearPlane,
                                  farPlane);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const float aspect = Aspect();
    const Matrix4x4 view = WorldToCameraMatrix();
    const Vector4 clip = ProjectionMatrix(aspect) * Vector4::FromVector3(view.MultiplyPoint3x4(world), 1.0f);
    // The camera looks along its negative Z, so negating gives a positive depth for points ahead.
    // ScreenToWorldPoint expects this same depth in its z.
    const float distance = -view.MultiplyPoint3x4(world).z;
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const float sw = static_cast<float>(Screen::Width()), sh = static_cast<float>(Screen::Height());
    // Goes from -1..1 to 0..1, then into the viewport's pixels: 0 with viewport x 0.5 and width
    // 0.5 in an 800-pixel window lands at 600.
    const float x = (clip.x / w * 0.5f + 0.5f) * viewportWidth * sw + viewportX * sw;
    const float y = (clip.y / w * 0.5f + 0.5f) * viewportHeight * sh + viewportY * sh;
    return {x, y, distance};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const float sw = static_cast<float>(Screen::Width()), sh = static_cast<float>(Screen::Height());
    const float nx = ((screen.x - viewportX * sw) / (viewportWidth * sw)) * 2.0f - 1.0f;
    const float ny = ((screen.y - viewportY * sh) / (viewportHeight * sh)) * 2.0f - 1.0f;
    const Matrix4x4 projection = ProjectionMatrix(Aspect());
    // A point in camera space on the ray through the pixel, scaled to the wanted depth.
    const Matrix4x4 inverseProjection = projection.Inverse();
    Vector3 cameraPoint;
    if (orthographic) {
        // Without perspective, x and y do not vary with depth, so z can simply be overwritten.
        cameraPoint = inverseProjection.MultiplyPoint(Vector3{nx, ny, 0.0f});
        cameraPoint.z = -screen.z;
    } else {
        const Vector3 onFar = inverseProjection.MultiplyPoint(Vector3{nx, ny, 1.0f});
        // Scales along the ray from the camera: a far point at z = -1000 and a wanted depth of 10
        // give a factor of 0.01, hence z = -10.
        cameraPoint = onFar.z != 0.0f ? onFar * (screen.z / -onFar.z) : Vector3{};
    }
    return WorldToCameraMatrix().Inverse().MultiplyPoint3x4(cameraPoint);
}

Camera* Camera::Main() {
    for (Camera* camera : Registry()) {
        // The first match in enabling order wins, so a tagged camera that is switched off and on
        // again moves behind the others.
        if (camera->GetObject().CompareTag("MainCamera") && camera->IsActiveAndEnabled()) return camera;
    }
    return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> cameras;
    for (Camera* camera : Registry()) {
        if (camera->IsActiveAndEnabled()) cameras.push_back(camera);
    }
    // Lower depth comes first; stability keeps cameras of equal depth in enabling order.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return cameras;
}

// Erasing by value does nothing if OnDisable has already removed the camera.
Camera::~Camera() { std::erase(Registry(), this); }

void Camera::OnEnable() { Registry().push_back(this); }

void Camera::OnDisable() { std::erase(Registry(), this); }

}  // namespace tr
