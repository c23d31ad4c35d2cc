#include "platform/render/RenderCollector.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_set>

#include "platform/core/Profile.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/WorldCopies.h"
#include "platform/scene/SceneObject.h"

namespace tr {
namespace {

std::shared_ptr<Material> DefaultParticleMaterial() {
    static std::shared_ptr<Material> material = [] {
        auto m = Material::Create("Particle", Color::White(), false);
        m->transparent = true;
        auto image = std::make_shared<Image>(32, 32);
        image->name = "Soft particle";
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const float dx = (x + 0.5f) / 16.0f - 1.0f, dy = (y + 0.5f) / 16.0f - 1.0f;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
                std::uint8_t* px = image->At(x, y);
                px[0] = px[1] = px[2] = 255;
                px[3] = static_cast<std::uint8_t>(a * a * 255.0f);
            }
        }
        image->Touch();
        m->texture = image;
        return m;
    }();
    return material;
}

bool OnMask(LayerMask mask, int layer) { return layer >= 0 && layer < 32 && (mask >> layer) & 1u; }

/// The camera's matrices, position, viewport and clear for a window of `width` x `height`.
CameraView ViewOf(Camera& camera, int width, int height) {
    CameraView view;
    view.camera = &camera;
    const float aspect = camera.AspectFor(width, height);
    view.view = camera.WorldToCameraMatrix();
    view.projection = camera.ProjectionMatrix(aspect);
    view.position = camera.GetTransform().Position();
    view.viewportX = static_cast<int>(std::lround(camera.viewportX * width));
    view.viewportY = static_cast<int>(std::lround(camera.viewportY * height));
    view.viewportWidth = static_cast<int>(std::lround(camera.viewportWidth * width));
    view.viewportHeight = static_cast<int>(std::lround(camera.viewportHeight * height));
    view.clear = camera.clear;
    view.background = camera.backgroundColor;
    return view;
}

/// Where renderers marked to repeat across the world's edges are drawn: the zero offset first,
/// then the given copies, then those the camera's far plane reaches across a wrapping map's edges.
std::vector<Vector3> WorldCopyOffsets(const Camera& camera, Vector3 cameraPosition,
                                      const RenderCollector::Options& options) {
    std::vector<Vector3> offsets{Vector3::Zero()};
    for (const Vector3& offset : options.worldCopyOffsets) {
        if (offset != Vector3::Zero()) offsets.push_back(offset);
    }
    if (options.wrapMapSize > 0.0f) {
        for (const Vector3& offset :
             WorldCopies::OffsetsFor(cameraPosition, camera.CullDistanceForLayer(-1), options.wrapMapSize)) {
            if (std::find(offsets.begin(), offsets.end(), offset) == offsets.end()) offsets.push_back(offset);
        }
    }
    return offsets;
}

/// The renderers the camera keeps, at each world copy: opaque batches grouped by (mesh, submesh,
/// material) in first-seen order, one transparent batch per submesh and copy.
void AddRenderers(const Camera& camera, const Frustum& frustum, const std::vector<Vector3>& offsets,
                  CameraView& view) {
    std::map<std::tuple<const Mesh*, int, const Material*>, std::size_t> batchIndex;
    for (MeshRenderer* renderer : MeshRenderer::All()) {
        const std::shared_ptr<Mesh>& mesh = renderer->GetMesh();
        if (!mesh || mesh->indices.empty() || !renderer->IsActiveAndEnabled()) continue;
        const SceneObject& object = renderer->GetObject();
        if (!OnMask(camera.cullingMask, object.Layer())) continue;
        const float cullDistance = camera.CullDistanceForLayer(object.Layer());
        const Matrix4x4 model = object.GetTransform().LocalToWorldMatrix();
        const Bounds bounds = mesh->GetBounds().Transformed(model);
        const std::size_t copies = renderer->repeatsAcrossWorldEdges ? offsets.size() : 1;
        for (std::size_t c = 0; c < copies; ++c) {
            Bounds shifted = bounds;
            shifted.center += offsets[c];
            const float distance = Vector3::Distance(shifted.ClosestPoint(view.position), view.position);
            if (distance > cullDistance || !frustum.Intersects(shifted)) {
                ++view.culledRenderers;
                continue;
            }
            ++view.drawnRenderers;
            if (c == 0 || view.visible.empty() || view.visible.back() != renderer)
                view.visible.push_back(renderer);
            const Matrix4x4 placed = c == 0 ? model : Matrix4x4::Translate(offsets[c]) * model;
            for (int s = 0; s < mesh->SubmeshCount(); ++s) {
                if (mesh->GetSubmesh(s).indexCount == 0) continue;
                std::shared_ptr<Material> material = renderer->MaterialForSlot(s);
                if (material->transparent) {
                    view.transparent.push_back(
                        {mesh, s, material, {placed}, Vector3::Distance(shifted.center, view.position)});
                    continue;
                }
                auto key = std::make_tuple(mesh.get(), s, material.get());
                auto [it, inserted] = batchIndex.try_emplace(key, view.opaque.size());
                if (inserted) view.opaque.push_back({mesh, s, material, {}, distance});
                view.opaque[it->second].instances.push_back(placed);
            }
        }
    }
}

/// The camera's axes that particle quads are laid along.
struct Billboard {
    Vector3 right;
    Vector3 up;
    Vector3 back;
};

/// Rewrites `mesh` as one camera-facing quad per particle, far to near so that blending layers
/// correctly within the emitter.
void FillParticleMesh(const ParticleEmitter& emitter, Vector3 cameraPosition, const Billboard& axes,
                      Mesh& mesh) {
    mesh.name = "Particles";
    mesh.positions.clear();
    mesh.normals.clear();
    mesh.colors.clear();
    mesh.uvs.clear();
    mesh.indices.clear();
    std::vector<const Particle*> order;
    order.reserve(emitter.Particles().size());
    for (const Particle& p : emitter.Particles())
        order.push_back(&p);
    std::sort(order.begin(), order.end(), [&](const Particle* a, const Particle* b) {
        return Vector3::Dot(a->position - cameraPosition, axes.back) <
               Vector3::Dot(b->position - cameraPosition, axes.back);
    });
    for (const Particle* p : order) {
        const auto base = static_cast<std::uint32_t>(mesh.positions.size());
        const Vector3 r = axes.right * (p->size * 0.5f), u = axes.up * (p->size * 0.5f);
        const Vector3 corners[4] = {p->position - r - u, p->position - r + u, p->position + r + u,
                                    p->position + r - u};
        const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int i = 0; i < 4; ++i) {
            mesh.positions.push_back(corners[i]);
            mesh.normals.push_back(axes.back);
            mesh.colors.push_back(p->color);
            mesh.uvs.push_back(uvs[i]);
        }
        // Clockwise as the camera sees it: bottom-left, top-left, top-right.
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh.RecalculateBounds();
    mesh.MarkChanged();
}

}  // namespace

CameraView RenderCollector::BuildView(Camera& camera, int width, int height, const Options& options) {
    CameraView view = ViewOf(camera, width, height);
    const Frustum frustum = Frustum::FromMatrix(view.projection * view.view);
    AddRenderers(camera, frustum, WorldCopyOffsets(camera, view.position, options), view);
    AddParticles(camera, frustum, view);
    std::stable_sort(view.transparent.begin(), view.transparent.end(),
                     [](const DrawBatch& a, const DrawBatch& b) { return a.distance > b.distance; });
    return view;
}

void RenderCollector::AddParticles(const Camera& camera, const Frustum& frustum, CameraView& view) {
    // One mesh per emitter, taken from the meshes kept between frames.
    const Quaternion cameraRotation = camera.GetTransform().Rotation();
    const Billboard axes{cameraRotation * Vector3::Right(), cameraRotation * Vector3::Up(),
                         cameraRotation * Vector3::Back()};
    for (ParticleEmitter* emitter : ParticleEmitter::All()) {
        if (emitter->Particles().empty()) continue;
        if (!OnMask(camera.cullingMask, emitter->GetObject().Layer())) continue;
        const Bounds bounds = emitter->WorldBounds();
        if (!frustum.Intersects(bounds)) {
            ++view.culledRenderers;
            continue;
        }
        ++view.drawnRenderers;
        if (particleMeshesUsed_ == particleMeshes_.size())
            particleMeshes_.push_back(std::make_shared<Mesh>());
        std::shared_ptr<Mesh> mesh = particleMeshes_[particleMeshesUsed_++];
        FillParticleMesh(*emitter, view.position, axes, *mesh);
        std::shared_ptr<Material> material =
            emitter->material ? emitter->material : DefaultParticleMaterial();
        view.transparent.push_back(
            {mesh, 0, material, {Matrix4x4::Identity()}, Vector3::Distance(bounds.center, view.position)});
    }
}

void RenderCollector::Collect(int width, int height, RenderFrame& out, const Options& options) {
    TR_PROFILE_SCOPE("RenderCollect");
    out.width = width;
    out.height = height;
    out.views.clear();
    out.settings = RenderSettings::Current();
    if (DirectionalLight* light = DirectionalLight::Main()) {
        out.lightDirection = light->Direction();
        out.lightColor = light->color * std::clamp(light->intensity, 0.0f, 8.0f);
    } else {
        out.lightDirection = Vector3::Down();
        out.lightColor = Color::Black();
    }
    particleMeshesUsed_ = 0;
    std::unordered_set<const MeshRenderer*> seen;
    for (Camera* camera : Camera::AllCameras()) {
        out.views.push_back(BuildView(*camera, width, height, options));
        seen.insert(out.views.back().visible.begin(), out.views.back().visible.end());
    }
    // Visibility notices; a copy of the list, since a notice may add or remove renderers.
    const std::vector<MeshRenderer*> renderers = MeshRenderer::All();
    for (MeshRenderer* renderer : renderers)
        renderer->SetVisible(seen.count(renderer) > 0);
    out.lines = DebugLines::Lines();
}

}  // namespace tr
