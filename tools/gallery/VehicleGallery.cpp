// torusrider-gallery DIR: a close-up picture of every vehicle the game builds (the player's bikes
// and cars, then the traffic fleet), each on a patch of road in the sun, written as DIR/<name>.png,
// and from behind with the brake lamps lit and the steering turned, as DIR/<name>-rear.png (DIR is
// made when missing).
// Needs a display (under Xvfb the software rasteriser draws them), for checking how the vehicles
// look after a change.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "content/vehicles/PlayerVehicleCatalog.h"
#include "content/vehicles/TrafficVehicleCatalog.h"
#include "platform/backend/sdl/GlRenderer.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PngFile.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Recipe.h"
#include "platform/scene/Scene.h"
#include "platform/vehicle/VehicleLook.h"

namespace {

/// Sun, sky, a field with a square of asphalt (with a collider to stand on) and the camera.
tr::Camera& BuildStage(tr::Scene& scene) {
    tr::RenderSettings& look = tr::RenderSettings::Current();
    look = tr::RenderSettings{};
    look.ambientColor = {0.38f, 0.40f, 0.45f, 1.0f};
    look.skyHorizonColor = {0.72f, 0.80f, 0.88f, 1.0f};
    look.skyBottomColor = look.skyHorizonColor;
    look.fog = true;
    look.fogColor = look.skyHorizonColor;
    look.fogStartDistance = 80.0f;
    look.fogEndDistance = 600.0f;
    tr::SceneObject& sun = scene.Create("Sun");
    sun.GetTransform().SetRotation(tr::Quaternion::Euler(48.0f, -30.0f, 0.0f));
    sun.AddComponent<tr::DirectionalLight>().color = {1.0f, 0.96f, 0.88f, 1.0f};
    tr::SceneObject& field = scene.Create("Field");
    field.GetTransform().SetPosition({0.0f, -0.3f, 0.0f});
    field.AddComponent<tr::MeshRenderer>(tr::Primitives::Plane(1000.0f, 1000.0f, 4),
                                         tr::Material::Create("Grass", {0.36f, 0.55f, 0.27f}));
    tr::SceneObject& road = scene.Create("Road");
    road.GetTransform().SetPosition({0.0f, -0.05f, 0.0f});
    road.AddComponent<tr::MeshRenderer>(tr::Primitives::Box({30.0f, 0.1f, 30.0f}),
                                        tr::Material::Create("Asphalt", {0.22f, 0.22f, 0.24f}));
    road.AddComponent<tr::BoxCollider>().SetSize({30.0f, 0.1f, 30.0f});
    tr::SceneObject& eye = scene.Create("Camera");
    tr::Camera& camera = eye.AddComponent<tr::Camera>();
    camera.fieldOfView = 40.0f;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 1500.0f;
    return camera;
}

/// The box round every renderer under `root`.
tr::Bounds BoundsOf(tr::SceneObject& root) {
    tr::Bounds bounds{root.GetTransform().Position(), tr::Vector3::Zero()};
    bool first = true;
    for (tr::MeshRenderer* renderer : root.GetComponentsInChildren<tr::MeshRenderer>()) {
        if (!renderer->IsActiveAndEnabled()) continue;
        const tr::Bounds b = renderer->WorldBounds();
        if (b.center.y < -100.0f) continue;  // hidden light sets wait far below
        if (first) {
            bounds = b;
            first = false;
        } else {
            bounds.Encapsulate(b);
        }
    }
    return bounds;
}

/// One picture of `recipe`: three quarters from the front, or with `rear` three quarters from behind
/// with the brake lamps lit and the steering turned (bikes and traffic turn theirs through the look).
bool Shoot(tr::Engine& engine, tr::SdlBackend& backend, tr::Camera& camera, const tr::Recipe& recipe,
           bool raised, bool rear, const std::string& path) {
    tr::SceneObject& vehicle =
        tr::Instantiate(recipe, {0.0f, raised ? 0.8f : 0.0f, 0.0f}, tr::Quaternion::Euler(0.0f, 0.0f, 0.0f));
    for (int i = 0; i < 40; ++i)  // settle on the suspension
        engine.Tick(1.0f / 60.0f);
    if (tr::VehicleLook* look = vehicle.GetComponent<tr::VehicleLook>(); look && rear) {
        look->SetBrakeLights(true);
        look->SetSteerAngle(20.0f);
    }
    const tr::Bounds bounds = BoundsOf(vehicle);
    const float reach = bounds.extents.Magnitude();
    // Three quarters from the front (or from behind), a little above.
    const tr::Vector3 side = rear ? tr::Vector3{-0.75f, 0.45f, -1.0f} : tr::Vector3{0.75f, 0.45f, 1.0f};
    const tr::Vector3 eye = bounds.center + side.Normalized() * (reach * 3.2f);
    camera.GetTransform().SetPositionAndRotation(eye, tr::Quaternion::LookRotation(bounds.center - eye));
    engine.Tick(1.0f / 60.0f);
    tr::Image picture;
    std::string error;
    const bool written =
        backend.GetRenderer().ReadPixels(picture) && tr::PngFile::Write(path, picture, &error);
    if (!written) std::fprintf(stderr, "torusrider-gallery: %s: %s\n", path.c_str(), error.c_str());
    tr::Destroy(&vehicle);
    engine.Tick(1.0f / 60.0f);
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: torusrider-gallery DIR\n");
        return 2;
    }
    tr::Log::SetPrintThreshold(tr::LogSeverity::Error);
    tr::Engine engine;
    tr::SdlBackendOptions window;
    window.vsync = false;
    window.resizable = false;
    std::string error;
    auto backend = tr::SdlBackend::Create(window, &error);
    if (!backend) {
        std::fprintf(stderr, "torusrider-gallery: no display: %s\n", error.c_str());
        return 3;
    }
    engine.SetBackend(backend.get());
    tr::Camera& camera = BuildStage(engine.GetScene());
    const std::string dir = argv[1];
    // A missing folder is made, with its parents.
    std::error_code made;
    std::filesystem::create_directories(dir, made);
    if (made) {
        std::fprintf(stderr, "torusrider-gallery: cannot make the folder %s: %s\n", dir.c_str(),
                     made.message().c_str());
        return 2;
    }
    int failures = 0;
    // The picture's path: DIR/<name>.png, or DIR/<name>-rear.png from behind.
    auto pathOf = [&dir](const std::string& name, bool rear) {
        std::string path = dir;
        path.append("/").append(name).append(rear ? "-rear.png" : ".png");
        return path;
    };
    for (const bool rear : {false, true}) {
        for (const tr::PlayerVehicleEntry& entry : tr::PlayerVehicleCatalog::Build(nullptr))
            failures += !Shoot(engine, *backend, camera, entry.recipe, true, rear, pathOf(entry.key, rear));
        for (const tr::Recipe& recipe : tr::TrafficVehicleCatalog::Build(nullptr))
            failures += !Shoot(engine, *backend, camera, recipe, false, rear, pathOf(recipe.name, rear));
    }
    engine.Shutdown();
    engine.SetBackend(nullptr);
    return failures == 0 ? 0 : 1;
}
