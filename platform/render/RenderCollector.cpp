#include "platform/render/RenderCollector.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_set>

#include "platform/core/Profile.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/InstancedRenderer.h"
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

/// What culling and level choice need of one camera's view.
struct ViewContext {
    const Camera& camera;
    Frustum frustum;
    Vector3 position;
    /// Where renderers marked to repeat across the world's edges are drawn (zero first).
    std::vector<Vector3> offsets;
    /// The far plane, and the distance past which the fog hides every fogged surface, metres.
    float farDistance = 0.0f;
    float fogHidden = 0.0f;
    /// Pixels that one metre of error covers at one metre's distance (for a perspective view; an
    /// orthographic one sees it at the same size everywhere).
    float lodScale = 0.0f;
    /// The scene's look (its fog thins out what a far surface's coarse level can show).
    const RenderSettings* settings = nullptr;
};

/// Where renderers marked to repeat across the world's edges are drawn: the zero offset first,
/// then the given copies, then those the view reaches across a wrapping map's edges.
std::vector<Vector3> WorldCopyOffsets(Vector3 cameraPosition, float viewDistance,
                                      const RenderCollector::Options& options) {
    std::vector<Vector3> offsets{Vector3::Zero()};
    for (const Vector3& offset : options.worldCopyOffsets) {
        if (offset != Vector3::Zero()) offsets.push_back(offset);
    }
    if (options.wrapMapSize > 0.0f) {
        for (const Vector3& offset :
             WorldCopies::OffsetsFor(cameraPosition, viewDistance, options.wrapMapSize)) {
            if (std::find(offsets.begin(), offsets.end(), offset) == offsets.end()) offsets.push_back(offset);
        }
    }
    return offsets;
}

ViewContext MakeContext(const Camera& camera, const CameraView& view, const RenderSettings& settings,
                        const RenderCollector::Options& options) {
    ViewContext context{
        camera,   Frustum::FromMatrix(view.projection * view.view), view.position, {}, 0.0f, 0.0f, 0.0f,
        &settings};
    context.farDistance = camera.CullDistanceForLayer(-1) * settings.drawDistanceScale;
    context.fogHidden = settings.FogHiddenDistance();
    const float height = static_cast<float>(std::max(view.viewportHeight, 1));
    if (camera.orthographic) {
        context.lodScale = height / (2.0f * std::max(camera.orthographicSize, 1e-4f));
    } else {
        const float halfFov = std::clamp(camera.fieldOfView, 1.0f, 179.0f) * 0.5f * 0.01745329f;
        context.lodScale = height / (2.0f * std::tan(halfFov));
    }
    context.offsets =
        WorldCopyOffsets(view.position, std::min(context.farDistance, context.fogHidden), options);
    return context;
}

/// Which mesh of a renderer to draw, and how far it has morphed towards the next cheaper one.
struct LevelChoice {
    /// 0 the full mesh, i the i-th cheaper level.
    int level = 0;
    /// 0..1: share of the way the drawn level's vertices have moved onto the next level's surface
    /// (only meshes that carry morph heights use it).
    float morph = 0.0f;
};

/// Share of the level switch distance from which a level starts morphing towards the next one.
constexpr float kMorphStart = 0.6f;

/// The coarsest level whose error, seen at `distance`, covers no more than the camera's budget. A
/// fogged surface shows only the unfogged share of its error (the fog pulls every colour towards
/// its own), so far levels get cheaper as the fog thickens. The morph rises from 0 at kMorphStart
/// of the distance where the next level takes over to 1 there, so that a morphing mesh meets the
/// next level exactly when it is swapped for it.
LevelChoice ChooseLevel(const std::vector<LodLevel>& levels, float distance, bool fogged,
                        const ViewContext& context) {
    const float budget = std::max(
        context.camera.lodErrorPixels * (context.settings ? context.settings->lodErrorScale : 1.0f), 0.01f);
    const float visible = fogged && context.settings ? 1.0f - context.settings->FogFactor(distance) : 1.0f;
    auto pixels = [&](const LodLevel& level) {
        const float onScreen = context.camera.orthographic
                                   ? level.geometricError * context.lodScale
                                   : level.geometricError * context.lodScale / std::max(distance, 1e-3f);
        return onScreen * visible;
    };
    LevelChoice choice;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (!levels[i].mesh || levels[i].mesh->indices.empty()) continue;
        const float shown = pixels(levels[i]);
        if (shown > budget) {
            const float share = budget / shown;
            choice.morph = std::clamp((share - kMorphStart) / (1.0f - kMorphStart), 0.0f, 1.0f);
            break;
        }
        choice.level = static_cast<int>(i) + 1;
    }
    return choice;
}

/// How far a renderer on `layer` with its own `limit` (0: none) is drawn, and from where it
/// dissolves: only a limit nearer than the far plane and the fog's end needs the dissolve.
void DrawRange(const ViewContext& context, int layer, float limit, float& outEnd, float& outFadeStart,
               float& outFadeEnd) {
    const float scale = context.settings ? context.settings->drawDistanceScale : 1.0f;
    float end = context.camera.CullDistanceForLayer(layer) * scale;
    if (limit > 0.0f) end = std::min(end, limit * scale);
    outEnd = end;
    outFadeStart = outFadeEnd = 0.0f;
    // why: the last eighth dissolves, long enough to hide the cut, short enough to keep the detail.
    if (end < context.farDistance && end < context.fogHidden) {
        outFadeEnd = end;
        outFadeStart = end * 0.875f;
    }
}

bool AllFogged(const MeshRenderer& renderer, const Mesh& mesh) {
    for (int s = 0; s < mesh.SubmeshCount(); ++s) {
        if (!renderer.MaterialForSlot(s)->fogged) return false;
    }
    return true;
}

/// A mesh renderer as one view culls it: whether its own rules let the view draw it at all, how
/// far it is drawn and where it stands. The drawn frame and the visibility pass of runs that draw
/// nothing both cull through CullRenderer and KeepsCopy, so that a renderer is visible in both
/// exactly when a window would draw it.
struct RendererCull {
    /// It has a mesh, the graphics tier draws it and it is on the camera's culling mask.
    bool drawable = false;
    /// Drawn up to `end` metres from the camera, dissolving from `fadeStart` to `fadeEnd` (both 0:
    /// no dissolve).
    float end = 0.0f;
    float fadeStart = 0.0f;
    float fadeEnd = 0.0f;
    /// Every slot's material is fogged (so the fog's end limits it too).
    bool fogged = false;
    Matrix4x4 model = Matrix4x4::Identity();
    /// The mesh's bounds in the world, at the renderer's own place.
    Bounds bounds;
    /// World copies it is tested at (1, or every offset of the view when it repeats).
    std::size_t copies = 1;
};

RendererCull CullRenderer(const ViewContext& context, const MeshRenderer& renderer) {
    RendererCull cull;
    const std::shared_ptr<Mesh>& mesh = renderer.GetMesh();
    if (!mesh || mesh->indices.empty() || !renderer.IsActiveAndEnabled()) return cull;
    if (renderer.detail && !context.settings->drawDetails) return cull;
    const SceneObject& object = renderer.GetObject();
    if (!OnMask(context.camera.cullingMask, object.Layer())) return cull;
    cull.drawable = true;
    DrawRange(context, object.Layer(), renderer.maxDrawDistance, cull.end, cull.fadeStart, cull.fadeEnd);
    cull.fogged = AllFogged(renderer, *mesh);
    if (cull.fogged) cull.end = std::min(cull.end, context.fogHidden);
    cull.model = renderer.LocalToWorld();
    cull.bounds = mesh->GetBounds().Transformed(cull.model);
    cull.copies = renderer.repeatsAcrossWorldEdges ? context.offsets.size() : 1;
    return cull;
}

/// Whether the view keeps world copy `copy` of a drawable renderer: within its draw range and
/// the frustum. `outShifted` gets the copy's bounds, `outDistance` the camera's distance to them
/// (metres).
bool KeepsCopy(const ViewContext& context, const RendererCull& cull, std::size_t copy, Bounds& outShifted,
               float& outDistance) {
    outShifted = cull.bounds;
    outShifted.center += context.offsets[copy];
    outDistance = Vector3::Distance(outShifted.ClosestPoint(context.position), context.position);
    if (outDistance > cull.end) return false;
    return context.frustum.Intersects(outShifted);
}

/// Tells every renderer whether some camera kept it; a copy of the list, since a notice may add
/// or remove renderers.
void SendVisibilityNotices(const std::unordered_set<const MeshRenderer*>& seen) {
    const std::vector<MeshRenderer*> renderers = MeshRenderer::All();
    for (MeshRenderer* renderer : renderers)
        renderer->SetVisible(seen.count(renderer) > 0);
}

/// One mesh renderer at each world copy it is drawn at: opaque batches grouped by (mesh, submesh,
/// material, dissolve distance) in first-seen order, one transparent batch per submesh and copy.
class RendererBatcher {
public:
    RendererBatcher(const ViewContext& context, CameraView& view) : context_(context), view_(view) {}

    void Add(MeshRenderer& renderer) {
        const RendererCull cull = CullRenderer(context_, renderer);
        if (!cull.drawable) return;
        const std::shared_ptr<Mesh>& mesh = renderer.GetMesh();
        for (std::size_t c = 0; c < cull.copies; ++c) {
            Bounds shifted;
            float distance = 0.0f;
            if (!KeepsCopy(context_, cull, c, shifted, distance)) {
                ++view_.culledRenderers;
                continue;
            }
            ++view_.drawnRenderers;
            if (c == 0 || view_.visible.empty() || view_.visible.back() != &renderer)
                view_.visible.push_back(&renderer);
            const LevelChoice choice = ChooseLevel(renderer.lodLevels, distance, cull.fogged, context_);
            const std::shared_ptr<Mesh>& drawn =
                choice.level == 0 ? mesh
                                  : renderer.lodLevels[static_cast<std::size_t>(choice.level - 1)].mesh;
            const Matrix4x4 placed =
                c == 0 ? cull.model : Matrix4x4::Translate(context_.offsets[c]) * cull.model;
            const float morph = drawn->morphHeights.empty() ? 0.0f : choice.morph;
            AddSubmeshes(renderer, drawn, placed, shifted, distance, {cull.fadeStart, cull.fadeEnd, morph});
        }
    }

private:
    /// What a batch's draw varies by besides its mesh and material.
    struct Look {
        float fadeStart = 0.0f;
        float fadeEnd = 0.0f;
        float morph = 0.0f;
    };

    void AddSubmeshes(const MeshRenderer& renderer, const std::shared_ptr<Mesh>& mesh,
                      const Matrix4x4& placed, const Bounds& shifted, float distance, const Look& look) {
        for (int s = 0; s < mesh->SubmeshCount(); ++s) {
            if (mesh->GetSubmesh(s).indexCount == 0) continue;
            std::shared_ptr<Material> material = renderer.MaterialForSlot(s);
            if (material->fogged && distance > context_.fogHidden) continue;
            if (material->transparent) {
                DrawBatch batch{mesh, s, material, {placed}};
                batch.fadeStart = look.fadeStart;
                batch.fadeEnd = look.fadeEnd;
                batch.morph = look.morph;
                batch.distance = Vector3::Distance(shifted.center, view_.position);
                view_.transparent.push_back(std::move(batch));
                continue;
            }
            auto key = std::make_tuple(mesh.get(), s, material.get(), look.fadeEnd, look.morph);
            auto [it, inserted] = batchIndex_.try_emplace(key, view_.opaque.size());
            if (inserted) {
                DrawBatch batch{mesh, s, material};
                batch.fadeStart = look.fadeStart;
                batch.fadeEnd = look.fadeEnd;
                batch.morph = look.morph;
                batch.distance = distance;
                view_.opaque.push_back(std::move(batch));
            }
            DrawBatch& batch = view_.opaque[it->second];
            batch.instances.push_back(placed);
            batch.distance = std::min(batch.distance, distance);
        }
    }

    const ViewContext& context_;
    CameraView& view_;
    std::map<std::tuple<const Mesh*, int, const Material*, float, float>, std::size_t> batchIndex_;
};

/// The instanced renderers the camera keeps, at each world copy: one batch per submesh, with the
/// fixed placements shifted to the copy.
void AddInstancedRenderers(const ViewContext& context, CameraView& view) {
    for (InstancedRenderer* renderer : InstancedRenderer::All()) {
        const std::shared_ptr<Mesh>& mesh = renderer->GetMesh();
        if (!mesh || mesh->indices.empty() || renderer->InstanceCount() == 0) continue;
        if (renderer->detail && !context.settings->drawDetails) continue;
        const int layer = renderer->GetObject().Layer();
        if (!OnMask(context.camera.cullingMask, layer)) continue;
        float end = 0.0f, fadeStart = 0.0f, fadeEnd = 0.0f;
        DrawRange(context, layer, renderer->maxDrawDistance, end, fadeStart, fadeEnd);
        bool allFogged = true;
        for (int s = 0; s < mesh->SubmeshCount(); ++s)
            allFogged = allFogged && renderer->MaterialForSlot(s)->fogged;
        if (allFogged) end = std::min(end, context.fogHidden);
        const std::size_t copies = renderer->repeatsAcrossWorldEdges ? context.offsets.size() : 1;
        for (std::size_t c = 0; c < copies; ++c) {
            Bounds shifted = renderer->WorldBounds();
            shifted.center += context.offsets[c];
            const float distance = Vector3::Distance(shifted.ClosestPoint(view.position), view.position);
            if (distance > end || !context.frustum.Intersects(shifted)) {
                ++view.culledRenderers;
                continue;
            }
            ++view.drawnRenderers;
            const LevelChoice choice = ChooseLevel(renderer->lodLevels, distance, allFogged, context);
            const std::shared_ptr<Mesh>& drawn =
                choice.level == 0 ? mesh
                                  : renderer->lodLevels[static_cast<std::size_t>(choice.level - 1)].mesh;
            for (int s = 0; s < drawn->SubmeshCount(); ++s) {
                if (drawn->GetSubmesh(s).indexCount == 0) continue;
                std::shared_ptr<Material> material = renderer->MaterialForSlot(s);
                if (material->fogged && distance > context.fogHidden) continue;
                DrawBatch batch{drawn, s, material};
                batch.fixedInstances = renderer->Instances();
                batch.offset = context.offsets[c];
                batch.fadeStart = fadeStart;
                batch.fadeEnd = fadeEnd;
                batch.morph = drawn->morphHeights.empty() ? 0.0f : choice.morph;
                batch.distance = distance;
                (material->transparent ? view.transparent : view.opaque).push_back(std::move(batch));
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
    const RenderSettings settings = RenderSettings::Current().Drawn();
    const ViewContext context = MakeContext(camera, view, settings, options);
    view.viewDistance = std::min(context.farDistance, context.fogHidden);
    RendererBatcher batcher(context, view);
    for (MeshRenderer* renderer : MeshRenderer::All())
        batcher.Add(*renderer);
    AddInstancedRenderers(context, view);
    AddParticles(camera, context.frustum, view);
    // Near to far, so that the depth test spares the pixels hidden behind the first surfaces.
    std::stable_sort(view.opaque.begin(), view.opaque.end(),
                     [](const DrawBatch& a, const DrawBatch& b) { return a.distance < b.distance; });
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
        DrawBatch batch{mesh, 0, material, {Matrix4x4::Identity()}};
        batch.distance = Vector3::Distance(bounds.center, view.position);
        view.transparent.push_back(std::move(batch));
    }
}

void RenderCollector::Collect(int width, int height, RenderFrame& out, const Options& options) {
    TR_PROFILE_SCOPE("RenderCollect");
    out.width = width;
    out.height = height;
    out.views.clear();
    out.settings = RenderSettings::Current().Drawn();
    // note: wrapped, so that single precision keeps the motion smooth in a long session.
    out.time = static_cast<float>(std::fmod(Time::GameTimePrecise(), 4096.0));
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
    SendVisibilityNotices(seen);
    out.lines = DebugLines::Lines();
}

void RenderCollector::UpdateVisibility(int width, int height, const Options& options) {
    TR_PROFILE_SCOPE("Visibility");
    const RenderSettings settings = RenderSettings::Current().Drawn();
    std::unordered_set<const MeshRenderer*> seen;
    for (Camera* camera : Camera::AllCameras()) {
        const CameraView view = ViewOf(*camera, width, height);
        const ViewContext context = MakeContext(*camera, view, settings, options);
        for (MeshRenderer* renderer : MeshRenderer::All()) {
            const RendererCull cull = CullRenderer(context, *renderer);
            Bounds shifted;
            float distance = 0.0f;
            for (std::size_t c = 0; cull.drawable && c < cull.copies; ++c) {
                if (!KeepsCopy(context, cull, c, shifted, distance)) continue;
                seen.insert(renderer);
                break;
            }
        }
    }
    SendVisibilityNotices(seen);
}

}  // namespace tr
