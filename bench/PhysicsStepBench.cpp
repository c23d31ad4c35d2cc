// Cost of one physics step on a map-sized world: a 4.5 km height grid, 300 kinematic boxes moved
// every step (traffic near the player), 20 dynamic bodies and 2 cars on suspension wheels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Engine.h"
#include "platform/vehicle/CarController.h"

namespace {

// BuildWorld lays out the terrain, the circling traffic, the loose props and the two driven cars;
// the benchmark lets them settle and then times single ticks. GroundHeight ties the parts
// together: the terrain samples, the starting heights and the path of the traffic all come from
// it, so they agree on where the surface is. Circler and Driver act in FixedUpdate, so their work
// is part of the measured step.
constexpr float kMapSize = 4496.0f;
constexpr int kSamples = 1125;  // 4 m cells
// 1125 samples span 1124 gaps, and 4496 / 1124 is exactly 4 m.
constexpr float kCell = kMapSize / (kSamples - 1);

float GroundHeight(float x, float z) { return 4.0f * std::sin(x / 90.0f) * std::cos(z / 70.0f); }

/// Moves its kinematic body round a circle every physics step, like a traffic car on its lane.
class Circler : public tr::Component {
public:
    Circler(tr::Vector3 centre, float radius, float phase)
        : centre_(centre), radius_(radius), phase_(phase) {}
    void FixedUpdate() override {
        // Angle for one step: 0.01 s at 15 m/s is 0.15 m of arc, so a 40 m ring advances 0.00375
        // rad. The 0.01 must match the engine's fixedDeltaTime, or the speed is no longer 15 m/s.
        phase_ += 0.01f * 15.0f / radius_;
        tr::Vector3 at = centre_ + tr::Vector3{std::cos(phase_) * radius_, 0.0f, std::sin(phase_) * radius_};
        // The box is 1.4 m high, so a centre 0.8 m up leaves 0.1 m beneath it. This replaces the
        // height of the centre point.
        at.y = GroundHeight(at.x, at.z) + 0.8f;
        auto* body = GetObject().GetComponent<tr::Rigidbody>();
        body->MovePosition(at);
        // Yaw runs against the phase, converted from radians to degrees: travel is along +z at
        // phase 0 and along -x a quarter turn later, where the yaw is -90.
        body->MoveRotation(tr::Quaternion::Euler(0.0f, -phase_ * 57.2958f, 0.0f));
    }

private:
    tr::Vector3 centre_;
    float radius_;
    float phase_;
};

/// Holds a car at 15 m/s on a gentle circle.
class Driver : public tr::Component {
public:
    void FixedUpdate() override {
        auto* car = GetObject().GetComponent<tr::CarController>();
        // At 14 m/s the error is 1, giving throttle 0.5 and no brake; at 16 m/s it is the reverse.
        // The clamps ensure that the two are never applied together.
        float error = 15.0f - car->ForwardSpeed();
        car->SetThrottle(std::clamp(error * 0.5f, 0.0f, 1.0f));
        car->SetBrake(std::clamp(-error * 0.5f, 0.0f, 1.0f));
        car->SetSteering(0.3f);
    }
};

void BuildWorld(tr::Scene& scene) {
    tr::SceneObject& terrain = scene.Create("Terrain");
    terrain.SetLayer(10);
    // Grid positions count from a corner, so moving that corner back by half the map puts the
    // middle at the world origin. The height loop below subtracts the same half, so that sample
    // (0, 0) is taken at -2248, -2248.
    terrain.GetTransform().SetPosition({-kMapSize / 2, 0.0f, -kMapSize / 2});
    tr::HeightfieldData grid;
    grid.width = grid.depth = kSamples;
    grid.cellSizeX = grid.cellSizeZ = kCell;
    grid.heights.resize(static_cast<std::size_t>(kSamples) * kSamples);
    for (int z = 0; z < kSamples; ++z)
        for (int x = 0; x < kSamples; ++x)
            grid.heights[static_cast<std::size_t>(z) * kSamples + x] =
                GroundHeight(x * kCell - kMapSize / 2, z * kCell - kMapSize / 2);
    terrain.AddComponent<tr::TerrainCollider>().SetHeights(std::move(grid));

    for (int i = 0; i < 300; ++i) {
        tr::SceneObject& car = scene.Create("Traffic");
        car.SetLayer(11);
        // Thirty rings from 40 m to 388 m, 12 m apart, with ten cars on each.
        float ring = 40.0f + static_cast<float>(i % 30) * 12.0f;
        car.GetTransform().SetPosition({ring, GroundHeight(ring, 0.0f) + 0.8f, 0.0f});
        car.AddComponent<tr::BoxCollider>().SetSize({1.8f, 1.4f, 4.2f});
        auto& body = car.AddComponent<tr::Rigidbody>();
        body.SetMass(1000.0f);
        body.SetKinematic(true);
        body.SetUseGravity(false);
        // Cars sharing a ring are 30 indices apart, so their phases differ by 21 rad, about 2.15
        // rad beyond three full turns, which spreads them round the circle.
        car.AddComponent<Circler>(tr::Vector3{0.0f, 0.0f, 0.0f}, ring, static_cast<float>(i) * 0.7f);
    }
    for (int i = 0; i < 20; ++i) {
        tr::SceneObject& prop = scene.Create("Prop");
        // The props stand in a row from x = -100 to 71 at z = 60, within the span of the traffic
        // rings, so passing boxes can hit them. They start 2, 3 or 4 m up and drop while the scene
        // settles.
        float x = -100.0f + static_cast<float>(i) * 9.0f;
        prop.GetTransform().SetPosition(
            {x, GroundHeight(x, 60.0f) + 2.0f + static_cast<float>(i % 3), 60.0f});
        prop.AddComponent<tr::BoxCollider>().SetSize({1.0f, 1.0f, 1.0f});
        prop.AddComponent<tr::Rigidbody>().SetMass(50.0f);
    }
    for (int c = 0; c < 2; ++c) {
        tr::SceneObject& car = scene.Create("Car");
        car.SetLayer(8);
        // Away from the traffic rings, on the hills.
        float x = c == 0 ? -1000.0f : 1000.0f;
        car.GetTransform().SetPosition({x, GroundHeight(x, -1000.0f) + 1.2f, -1000.0f});
        car.AddComponent<tr::BoxCollider>().SetSize({1.8f, 0.6f, 4.2f});
        auto& body = car.AddComponent<tr::Rigidbody>();
        body.SetMass(1200.0f);
        // Lowers the centre of mass to the height of the wheel mounts, which makes the car harder
        // to roll over in its constant turn.
        body.SetCenterOfMass({0.0f, -0.35f, 0.0f});
        auto& controller = car.AddComponent<tr::CarController>();
        // The front pair must come first: the wheel loop tells front from rear by index alone.
        const tr::Vector3 mounts[] = {
            {-0.8f, -0.35f, 1.35f}, {0.8f, -0.35f, 1.35f}, {-0.8f, -0.35f, -1.35f}, {0.8f, -0.35f, -1.35f}};
        for (int w = 0; w < 4; ++w) {
            tr::SceneObject& wheelObject = scene.Create("Wheel", &car.GetTransform());
            wheelObject.GetTransform().SetLocalPosition(mounts[w]);
            auto& wheel = wheelObject.AddComponent<tr::WheelCollider>();
            wheel.SetRadius(0.34f);
            wheel.SetSuspensionDistance(0.25f);
            // The first flag is set for the two front wheels, the other two flags for the rear
            // wheels.
            controller.AddWheel(wheel, w < 2, w >= 2, w >= 2);
        }
        car.AddComponent<Driver>();
    }
}

void PhysicsStepOnMapWorld(benchmark::State& state) {
    tr::Log::SetPrintThreshold(tr::LogSeverity::Error);
    tr::EngineSettings settings;
    // Equal to the time passed to Tick below and to the step written into Circler; change all of
    // them together.
    settings.fixedDeltaTime = 0.01f;
    tr::Engine engine(settings);
    tr::HeadlessBackend backend;
    engine.SetBackend(&backend);
    BuildWorld(engine.GetScene());
    // Settle: bodies land, cars pull away.
    for (int i = 0; i < 200; ++i)
        engine.Tick(0.01f);
    for (auto _ : state)
        engine.Tick(0.01f);  // one fixed step per frame
    state.SetLabel("300 kinematic, 20 dynamic, 2 cars, 4.5 km grid");
    // The scene really is doing its work: cars on their wheels and moving.
    int grounded = 0;
    // Read after the timed loop, so it adds nothing to the figure. With four wheels on each of two
    // cars, the count can reach 8.
    for (auto* wheel : engine.GetScene().FindObjectsOfType<tr::WheelCollider>())
        grounded += wheel->IsGrounded() ? 1 : 0;
    // Each car adds half its speed, so the sum is the mean of the two: 14 and 16 m/s give 7 + 8 =
    // 15. The divisor must follow the number of cars built.
    float carSpeed = 0.0f;
    for (auto* car : engine.GetScene().FindObjectsOfType<tr::CarController>())
        carSpeed += car->ForwardSpeed() / 2.0f;
    state.counters["grounded_wheels"] = grounded;
    state.counters["car_speed_mps"] = carSpeed;
}
BENCHMARK(PhysicsStepOnMapWorld)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
BENCHMARK_MAIN();
