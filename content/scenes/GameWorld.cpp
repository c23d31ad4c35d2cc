#include "content/scenes/GameWorld.h"

#include <chrono>

#include "content/world/MapGenerator.h"
#include "content/world/MapLook.h"
#include "content/world/MapLookKeeper.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace tr {

GameWorld GameWorld::Build(Scene& scene, int startMap) {
    GameWorld world;
    startMap = startMap == 1 ? 1 : 0;
    for (int m = 0; m < MapGenerator::kMapCount; ++m) {
        const auto start = std::chrono::steady_clock::now();
        const MapBlueprint blueprint = MapGenerator::Generate(m, MapGenerator::DefaultSeed(m));
        auto& built = world.maps[static_cast<std::size_t>(m)];
        built = MapSceneBuilder::Build(scene, blueprint);
        // why: the maps share the ground round the origin; an active second map would lay its
        // colliders over the first. The game manager activates the chosen one.
        if (m > 0) built.Root->SetActive(false);
        built.Root->AddComponent<MapLookKeeper>().MapIndex = m;
        world.buildMilliseconds[static_cast<std::size_t>(m)] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!built.NetworkValid)
            Log::Error("Game scene: the lane network of map " + std::to_string(m) + " is broken");
    }
    Log::Infof("Game scene: maps built in {:.0f} ms (map 0 {:.0f} ms, map 1 {:.0f} ms)",
               world.buildMilliseconds[0] + world.buildMilliseconds[1], world.buildMilliseconds[0],
               world.buildMilliseconds[1]);
    // The map the game starts on is switched on later by the game manager; its look is up now.
    ApplyMapLook(startMap);

    SceneObject& sun = scene.Create("Sun");
    sun.GetTransform().SetRotation(Quaternion::Euler(48.0f, -30.0f, 0.0f));
    DirectionalLight& light = sun.AddComponent<DirectionalLight>();
    light.color = {1.0f, 0.96f, 0.88f, 1.0f};
    light.intensity = 1.0f;

    // Until the camera manager follows the vehicle, the camera looks at the spawn point from
    // behind and above it.
    SceneObject& cameraObject = scene.Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 60.0f;
    camera.nearClipPlane = 0.3f;
    camera.farClipPlane = 6000.0f;
    camera.clear = CameraClear::Sky;
    const Transform& spawn = world.maps[static_cast<std::size_t>(startMap)].SpawnPoint->GetTransform();
    const Vector3 behind = spawn.Position() - spawn.Forward() * 14.0f + Vector3{0.0f, 6.0f, 0.0f};
    cameraObject.GetTransform().SetPosition(behind);
    cameraObject.GetTransform().LookAt(spawn.Position() + Vector3{0.0f, 1.0f, 0.0f});
    world.camera = &cameraObject;
    return world;
}

}  // namespace tr
