#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "camera/CameraManager.h"
#include "content/riding/RidingTestKit.h"
#include "content/world/MapGenerator.h"
#include "content/world/MapSceneBuilder.h"
#include "content/world/WorldConstants.h"
#include "core/GameManager.h"
#include "core/ShellDoubles.h"
#include "platform/core/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/CarController.h"
#include "riding/CarDrivingInput.h"

namespace tr::test {
namespace {

constexpr float kMphPerMetrePerSecond = 2.23694f;
/// How far before the edge the ride starts, metres.
constexpr float kRunUp = 90.0f;

/// A straight stretch of lane that runs into the map edge: where the ride starts and which way.
struct EdgeRun {
    Vector3 start;
    Vector3 direction;
    float heading = 0.0f;
};

/// True when `point` lies on one of the map's four edges.
bool OnEdge(const Vector3& point) {
    const float half = static_cast<float>(kWorldHalfMap);
    return std::fabs(std::fabs(point.x) - half) < 1.0f || std::fabs(std::fabs(point.z) - half) < 1.0f;
}

/// The longest straight lane of an ordinary road that ends on the map edge, nearly level, and
/// runs square onto it, with the start `kRunUp` metres before the edge.
std::optional<EdgeRun> FindEdgeRun(const MapBlueprint& map) {
    std::optional<EdgeRun> best;
    float bestLength = 0.0f;
    for (const RoadBlueprint& road : map.Roads) {
        if (road.IntersectionID >= 0) continue;
        for (const LaneBlueprint& lane : road.Lanes) {
            if (lane.ControlCount != 0 || !OnEdge(lane.End)) continue;
            const Vector3 along = lane.End - lane.Start;
            const float length = along.Magnitude();
            if (length < kRunUp + 30.0f || length <= bestLength) continue;
            const Vector3 direction = along / length;
            const bool square = std::fabs(direction.x) > 0.98f || std::fabs(direction.z) > 0.98f;
            if (!square || std::fabs(direction.y) > 0.03f) continue;
            bestLength = length;
            best = EdgeRun{lane.End - direction * kRunUp, direction, Mathf::Heading(direction)};
        }
    }
    return best;
}

/// What the frame before and the frame after the wrap showed.
struct WrapFigures {
    bool wrapped = false;
    float offsetMoved = 0.0f;
    float speedBefore = 0.0f;
    float speedAfter = 0.0f;
    float headingBefore = 0.0f;
    float headingAfter = 0.0f;
};

class MapEdgeRideTest : public ::testing::TestWithParam<int> {
protected:
    MapEdgeRideTest() : world(RidingWorldOptions()) {
        blueprint = MapGenerator::Generate(GetParam(), MapGenerator::DefaultSeed(GetParam()));
        MapSceneBuilder::Build(world.GetScene(), blueprint);
        SceneObject& cameraObject = world.Create("Main Camera");
        cameraObject.AddComponent<Camera>();
        camera = &cameraObject.AddComponent<CameraManager>();
    }

    void FollowWithCamera(SceneObject& vehicle) {
        camera->SetFollowTarget(&vehicle.FindChild(PlayerVehicleCatalog::kCamera3rdPerson)->GetTransform());
        camera->FirstPersonTarget = vehicle.FindChild(PlayerVehicleCatalog::kCamera1stPerson);
        camera->SetCameraMode(CameraMode::Ingame);
        camera->SetCameraAngle(0, false);
    }

    /// Steps frames until `vehicle` jumps across the map (at most `seconds`), keeping the camera's
    /// offset, the speed (`mph`) and the heading of the frame before and of the frame after.
    WrapFigures RideAcross(SceneObject& vehicle, const std::function<float()>& mph, float seconds) {
        WrapFigures f;
        const Transform& t = vehicle.GetTransform();
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !f.wrapped; ++i) {
            const Vector3 before = t.Position();
            const Vector3 offsetBefore = camera->GetCameraPosition() - before;
            f.speedBefore = mph();
            f.headingBefore = Mathf::Heading(t.Forward());
            world.Step(1);
            f.wrapped = Vector3::Distance(before, t.Position()) > 1000.0f;
            if (f.wrapped)
                f.offsetMoved = Vector3::Distance(offsetBefore, camera->GetCameraPosition() - t.Position());
        }
        f.speedAfter = mph();
        f.headingAfter = Mathf::Heading(t.Forward());
        return f;
    }

    void ExpectSeamless(const WrapFigures& f, const char* what) {
        std::printf(
            "[figures] map %d edge ride (%s): camera offset moved %.3f m, %.1f -> %.1f mph, heading "
            "%.1f -> %.1f deg\n",
            GetParam(), what, f.offsetMoved, f.speedBefore, f.speedAfter, f.headingBefore, f.headingAfter);
        ASSERT_TRUE(f.wrapped);
        EXPECT_GT(f.speedBefore, 40.0f) << "at speed when it crossed";
        EXPECT_NEAR(f.speedAfter, f.speedBefore, 2.0f);
        EXPECT_NEAR(Mathf::DeltaAngle(f.headingBefore, f.headingAfter), 0.0f, 2.0f);
        EXPECT_LT(f.offsetMoved, 1.0f);
    }

    TestWorld world;
    MapBlueprint blueprint;
    CameraManager* camera = nullptr;
};

// Riding a real road across the map edge at speed: the bike keeps its speed and heading and the
// camera sits within a metre of its old offset in the frame after the wrap.
TEST_P(MapEdgeRideTest, RidingARoadAcrossTheEdgeIsSeamless) {
    const std::optional<EdgeRun> run = FindEdgeRun(blueprint);
    ASSERT_TRUE(run) << "a straight road reaches the edge";
    const Quaternion facing = Quaternion::Euler(0.0f, run->heading, 0.0f);
    BikeControl& bike = MakeBike("Bike_StreetHornet", run->start + Vector3::Up() * 0.8f, facing);
    FollowWithCamera(bike.GetObject());
    world.Step(20);
    bike.SelfRigidbody->SetVelocity(run->direction * (70.0f / kMphPerMetrePerSecond));
    SetControls(bike, 1.0f);
    ExpectSeamless(RideAcross(
                       bike.GetObject(), [&] { return bike.Speed; }, 8.0f),
                   "bike");
    EXPECT_GT(bike.GetTransform().Up().y, 0.9f) << "still upright on the road";
}

/// Cars wrap on the first map only.
class MapEdgeCarRideTest : public MapEdgeRideTest {};

// Driving a car across the first map's edge: the game manager carries the car over with its
// velocity and the camera follows without a jump.
TEST_P(MapEdgeCarRideTest, DrivingACarAcrossTheEdgeIsSeamless) {
    const std::optional<EdgeRun> run = FindEdgeRun(blueprint);
    ASSERT_TRUE(run) << "a straight road reaches the edge";
    SceneObject& managerObject = world.Create("GameManager");
    managerObject.SetActive(false);  // keeps no level of its own
    GameManager& game = managerObject.AddComponent<GameManager>();
    game.ActiveMapID = 0;
    GameManager::Instance = &game;
    auto& vehicles = world.Create("Vehicles").AddComponent<FakeVehicles>();

    const Quaternion facing = Quaternion::Euler(0.0f, run->heading, 0.0f);
    SceneObject& car = MakePlayerVehicle("Car_MetroCoupe", run->start + Vector3::Up() * 1.0f, facing);
    PlayerVehicleParts parts;
    parts.Container = &car;
    parts.Car = &car;
    parts.SelfRigidbody = car.GetComponent<Rigidbody>();
    parts.Camera3rdPersonTransform = car.FindChild(PlayerVehicleCatalog::kCamera3rdPerson);
    vehicles.vehicles = {parts};
    FollowWithCamera(car);
    auto& input = *car.GetComponent<CarDrivingInput>();
    const CarController& controller = *car.GetComponent<CarController>();
    input.InputOverride = RidingInputs{};
    world.Step(20);
    parts.SelfRigidbody->SetVelocity(run->direction * (70.0f / kMphPerMetrePerSecond));
    input.InputOverride = RidingInputs{1.0f};
    ExpectSeamless(RideAcross(
                       car, [&] { return controller.ForwardSpeed() * kMphPerMetrePerSecond; }, 8.0f),
                   "car");
    EXPECT_GT(car.GetTransform().Up().y, 0.9f) << "still on its wheels";
}

INSTANTIATE_TEST_SUITE_P(BothMaps, MapEdgeRideTest, ::testing::Values(0, 1));
INSTANTIATE_TEST_SUITE_P(FirstMap, MapEdgeCarRideTest, ::testing::Values(0));

}  // namespace
}  // namespace tr::test
