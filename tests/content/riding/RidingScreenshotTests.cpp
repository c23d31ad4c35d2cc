/*
 * Renders a bike ride on map 0 through a hidden SDL window and checks that each picture varies
 * enough from pixel to pixel to be showing scenery. The test reads back a frame for each camera
 * angle, then puts the bike near the positive x edge, rides it across and reads the frame in which
 * its position has jumped to the other side. The engine is handed a plain pointer to a backend the
 * test owns, attached before the scene is built and detached at the end. Where no backend can be
 * created, the test is skipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "camera/CameraManager.h"
#include "content/riding/RidingTestKit.h"
#include "content/world/MapGenerator.h"
#include "content/world/MapLook.h"
#include "content/world/MapSceneBuilder.h"
#include "content/world/WorldConstants.h"
#include "platform/backend/sdl/GlRenderer.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Image.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/PngFile.h"

namespace tr::test {
namespace {

/// How much a picture varies: the mean absolute difference of neighbouring pixels' green values.
double Detail(const Image& image) {
    double sum = 0.0;
    long count = 0;
    for (int y = 0; y < image.height; y += 4) {
        for (int x = 4; x < image.width; x += 4) {
            // Four bytes per pixel, with green at offset 1. In a 960 wide image, x = 8 and y = 4
            // give (3840 + 8) * 4 + 1 = 15393; 16 bytes back is the pixel four to the left, which
            // is why x starts at 4.
            const std::size_t a = (static_cast<std::size_t>(y) * image.width + x) * 4 + 1;
            sum += std::abs(static_cast<int>(image.pixels[a]) - static_cast<int>(image.pixels[a - 16]));
            ++count;
        }
    }
    // An image too small to give a sample counts as having no detail, so it fails the check
    // instead of dividing by zero.
    return count ? sum / static_cast<double>(count) : 0.0;
}

// Riding on map 0, drawn in each of the five camera angles and in the frame right after a wrap
// across the map's edge: every picture shows the world (not a blank or a sky-only frame). With
// TR_RIDE_SHOTS set to a folder the pictures are written there.
TEST(RidingScreenshots, EachCameraAngleAndTheWrapShowTheWorld) {
    TestWorld world(RidingWorldOptions());
    SdlBackendOptions options;
    options.width = 960;
    options.height = 540;
    options.vsync = false;
    options.hidden = true;
    options.resizable = false;
    std::string error;
    std::unique_ptr<SdlBackend> backend = SdlBackend::Create(options, &error);
    if (!backend) GTEST_SKIP() << "no display: " << error;
    world.GetEngine().SetBackend(backend.get());
    backend->GetRenderer().CollectOptions().wrapMapSize = static_cast<float>(kWorldMapSize);

    ApplyMapLook(0);
    const MapBlueprint blueprint = MapGenerator::Generate(0, MapGenerator::DefaultSeed(0));
    const MapSceneBuilder::BuiltMap map = MapSceneBuilder::Build(world.GetScene(), blueprint);
    SceneObject& sun = world.Create("Sun");
    sun.GetTransform().SetRotation(Quaternion::Euler(48.0f, -30.0f, 0.0f));
    sun.AddComponent<DirectionalLight>();
    SceneObject& cameraObject = world.Create("Main Camera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.farClipPlane = 6000.0f;
    camera.clear = CameraClear::Sky;
    auto& manager = cameraObject.AddComponent<CameraManager>();

    const Transform& spawn = map.SpawnPoint->GetTransform();
    BikeControl& bike = MakeBike("Bike_StreetHornet", spawn.Position(), spawn.Rotation());
    manager.SetFollowTarget(
        &bike.GetObject().FindChild(PlayerVehicleCatalog::kCamera3rdPerson)->GetTransform());
    manager.FirstPersonTarget = bike.GetObject().FindChild(PlayerVehicleCatalog::kCamera1stPerson);
    manager.SetCameraMode(CameraMode::Ingame);
    SetControls(bike, 0.5f);
    world.StepSeconds(2.0f);

    const char* folder = std::getenv("TR_RIDE_SHOTS");
    auto shoot = [&](const std::string& name) {
        Image image;
        // A fatal assertion in a lambda leaves only the lambda: a failed read fails the test, yet
        // the remaining pictures are still taken.
        ASSERT_TRUE(backend->GetRenderer().ReadPixels(image));
        // Written before the detail check, so a picture that fails it can still be looked at.
        if (folder) PngFile::Write(std::string(folder) + "/" + name + ".png", image);
        EXPECT_GT(Detail(image), 1.0) << name << " shows the world";
    };
    for (int angle = 0; angle < CameraManager::kAngleCount; ++angle) {
        manager.CameraAngle = angle;
        manager.SetCameraAngle(angle, true);
        world.StepSeconds(1.0f);
        shoot("angle" + std::to_string(angle));
    }

    // To the edge: on the ground 25 m before x = +half, riding towards it.
    manager.CameraAngle = 0;
    manager.SetCameraAngle(0, false);
    const float half = static_cast<float>(kWorldHalfMap);
    Vector3 at{half - 25.0f, 200.0f, 300.0f};
    // The ray starts 200 m up and the bike is set 0.8 m above the first surface it meets.
    if (const auto hit = Physics::Raycast(at, Vector3::Down())) at.y = hit->point.y + 0.8f;
    // A yaw of 90 degrees faces +x, in line with the velocity set next. At 20 m/s the 25 m to the
    // edge take about 1.25 s, well inside the 5 s limit below.
    bike.GetTransform().SetPositionAndRotation(at, Quaternion::Euler(0.0f, 90.0f, 0.0f));
    bike.SelfRigidbody->SetVelocity({20.0f, 0.0f, 0.0f});
    // Subtracting (6, -3, 0) puts the camera 6 m behind the bike and 3 m above it.
    manager.SeamlessTeleport(at - Vector3{6.0f, -3.0f, 0.0f});
    SetControls(bike, 1.0f);
    // The map is centred on the origin, so a wrap takes x from about +half to about -half and the
    // sign change reveals it. Stepping one frame at a time makes the picture below the first one
    // after the wrap.
    for (int i = 0; i < 60 * 5 && bike.GetTransform().Position().x > 0.0f; ++i)
        world.Step(1);
    ASSERT_LT(bike.GetTransform().Position().x, 0.0f) << "wrapped";
    shoot("wrap");
    // The backend is declared after the world and so destroyed before it; detaching keeps the
    // engine from holding a dangling pointer during teardown.
    world.GetEngine().SetBackend(nullptr);
}

}  // namespace
}  // namespace tr::test
