/*
 * Fills a scene with a sample of what the renderer can draw: lit shapes, a swept road, repeated
 * posts, smoke and a UI layer. Build sets the shared render settings first, then adds the camera,
 * the light and the objects, and ends with the overlay and the widgets. Most shapes go through
 * AddShape, which gives each its own material; the posts bypass it so that they can share theirs.
 */
#include "content/demo/DemoScene.h"

#include <cmath>
#include <vector>

#include "content/demo/DemoOverlay.h"
#include "content/demo/DemoWidgets.h"
#include "content/demo/Spinner.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace tr {
namespace {

SceneObject& AddShape(Scene& scene, const char* name, std::shared_ptr<Mesh> mesh, const Color& color,
                      const Vector3& position) {
    SceneObject& object = scene.Create(name);
    object.GetTransform().SetPosition(position);
    object.AddComponent<MeshRenderer>(std::move(mesh), Material::Create(name, color));
    return object;
}

}  // namespace

void DemoScene::Build(Scene& scene) {
    RenderSettings& look = RenderSettings::Current();
    // The settings are shared, not owned by this scene, so they are reset to defaults first;
    // otherwise values left by an earlier scene would show through.
    look = RenderSettings{};
    look.ambientColor = {0.30f, 0.32f, 0.38f, 1.0f};
    look.fog = true;
    look.fogMode = FogMode::Linear;
    look.fogStartDistance = 12.0f;
    look.fogEndDistance = 45.0f;
    // Fog takes the sky's horizon colour, so the far ground, fully fogged from 45 on, blends into
    // the sky instead of ending in a visible edge.
    look.fogColor = look.skyHorizonColor;

    SceneObject& cameraObject = scene.Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition(kCameraPosition);
    // LookAt computes the rotation from the current position, so the position has to be set before
    // it.
    cameraObject.GetTransform().LookAt(kCameraTarget);
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = kCameraFieldOfView;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 200.0f;

    SceneObject& sun = scene.Create("Sun");
    sun.GetTransform().SetRotation(Quaternion::Euler(50.0f, -35.0f, 0.0f));
    DirectionalLight& light = sun.AddComponent<DirectionalLight>();
    light.color = {1.0f, 0.96f, 0.88f, 1.0f};
    light.intensity = 1.0f;

    AddShape(scene, "Ground", Primitives::Plane(120.0f, 120.0f, 8), {0.42f, 0.55f, 0.36f, 1.0f},
             Vector3::Zero());
    SceneObject& box = AddShape(scene, "Box", Primitives::Box({1.2f, 1.2f, 1.2f}),
                                {0.85f, 0.18f, 0.15f, 1.0f}, kBoxPosition);
    box.AddComponent<Spinner>().degreesPerSecond = 25.0f;
    AddShape(scene, "Sphere", Primitives::Sphere(0.8f, 32, 20), {0.20f, 0.40f, 0.90f, 1.0f}, kSpherePosition);
    AddShape(scene, "Cylinder", Primitives::Cylinder(0.55f, 2.0f, 32), {0.25f, 0.75f, 0.30f, 1.0f},
             kCylinderPosition);
    SceneObject& torus = AddShape(scene, "Torus", Primitives::Torus(0.75f, 0.28f, 40, 18),
                                  {0.95f, 0.60f, 0.15f, 1.0f}, kTorusPosition);
    torus.GetTransform().SetRotation(Quaternion::Euler(70.0f, 0.0f, 0.0f));
    torus.AddComponent<Spinner>().axis = Vector3::Up();
    SceneObject& capsule = AddShape(scene, "Capsule", Primitives::Capsule(0.5f, 2.0f, 24, 8),
                                    {0.80f, 0.80f, 0.82f, 1.0f}, kCapsulePosition);
    (void)capsule;

    // A curved road strip: a flat profile with low kerbs swept along an arc behind the shapes.
    std::vector<Vector3> arc;
    // 33 points make 32 segments, with the angle running from -1.1 to 1.1 radians. At i = 16 the
    // angle is 0 and the point is (0, 0.02, 6); the ends lie near x = -8 and 8, z = 4.4. The
    // height of 0.02 keeps the road surface off the ground plane at 0, where the two would
    // flicker.
    for (int i = 0; i <= 32; ++i) {
        const float a = -1.1f + 2.2f * static_cast<float>(i) / 32.0f;
        arc.push_back({std::sin(a) * 9.0f, 0.02f, 6.0f + std::cos(a) * 3.0f - 3.0f});
    }
    // The cross-section is flat from -1.4 to 1.4; each kerb then rises 0.12 over the outer 0.2,
    // for a total width of 3.2.
    const std::vector<Vector2> roadProfile{{-1.6f, 0.12f}, {-1.4f, 0.0f}, {1.4f, 0.0f}, {1.6f, 0.12f}};
    AddShape(scene, "Road", Primitives::Extrude(roadProfile, arc), {0.25f, 0.25f, 0.27f, 1.0f},
             Vector3::Zero());

    // A row of posts sharing one mesh and one material: drawn as a single instanced batch.
    auto postMesh = Primitives::Box({0.2f, 1.0f, 0.2f});
    auto postMaterial = Material::Create("Post", {0.92f, 0.92f, 0.90f, 1.0f});
    for (int i = 0; i < 16; ++i) {
        SceneObject& post = scene.Create("Post");
        // Sixteen posts one unit apart run from x = -7.5 to 7.5, centred on 0. The y of 0.5 is
        // half the post's height.
        post.GetTransform().SetPosition({-7.5f + i * 1.0f, 0.5f, 10.0f});
        post.AddComponent<MeshRenderer>(postMesh, postMaterial);
    }

    SceneObject& smoke = scene.Create("Smoke");
    smoke.GetTransform().SetPosition({1.1f, 2.05f, 0.8f});
    smoke.GetTransform().SetRotation(Quaternion::Euler(-90.0f, 0.0f, 0.0f));  // Forward points up
    ParticleEmitter& emitter = smoke.AddComponent<ParticleEmitter>();
    // At 40 particles a second, each living 2.5 seconds, about 100 are alive once the flow is
    // steady.
    emitter.emissionRate = 40.0f;
    emitter.startColor = {0.95f, 0.95f, 0.95f, 0.8f};
    emitter.endColor = {0.6f, 0.6f, 0.65f, 0.0f};
    emitter.startSize = 0.3f;
    emitter.endSize = 1.4f;
    emitter.startSpeed = 1.2f;
    emitter.startLifetime = 2.5f;
    emitter.coneAngle = 15.0f;
    emitter.gravityModifier = -0.02f;
    // A fixed seed makes the emitter's random sequence start the same on each run, which helps
    // when comparing pictures.
    emitter.Seed(7);

    scene.Create("UI overlay").AddComponent<DemoOverlay>();
    DemoWidgets::Build(scene);
}

}  // namespace tr
