/*
 * Builds a four-wheeled car inside a TestWorld and returns pointers to its parts, so that a test
 * can drive it and read the results. The body and controller come first, because each wheel is
 * then created as a child of the car and registered with that controller. Tire, damage and audio
 * components are added last.
 */
#pragma once

#include "platform/physics/PhysicsTestUtil.h"
#include "platform/vehicle/CarAudio.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarDamage.h"
#include "platform/vehicle/CarSoundState.h"
#include "platform/vehicle/TireEffects.h"

namespace tr::test {

/// The kit's test car: a 1200 kg box on four wheels, front steering, rear drive and handbrake.
struct TestCar {
    // Borrowed pointers: the struct frees nothing, and a copy refers to the same car. Position()
    // needs object to be set.
    SceneObject* object = nullptr;
    Rigidbody* body = nullptr;
    CarController* controller = nullptr;
    TireEffects* tires = nullptr;
    CarDamage* damage = nullptr;
    CarAudio* audio = nullptr;

    Vector3 Position() const { return object->GetTransform().Position(); }
};

inline TestCar MakeTestCar(TestWorld& world, const Vector3& position) {
    TestCar car;
    car.object = &world.Create("Car");
    car.object->GetTransform().SetPosition(position);
    car.object->AddComponent<BoxCollider>().SetSize({1.8f, 0.6f, 4.2f});
    car.body = &car.object->AddComponent<Rigidbody>();
    car.body->SetMass(1200.0f);
    car.body->SetCenterOfMass({0.0f, -0.35f, 0.0f});
    car.controller = &car.object->AddComponent<CarController>();
    const Vector3 mounts[] = {
        {-0.8f, -0.35f, 1.35f}, {0.8f, -0.35f, 1.35f}, {-0.8f, -0.35f, -1.35f}, {0.8f, -0.35f, -1.35f}};
    for (int i = 0; i < 4; ++i) {
        SceneObject& w = world.Create("Wheel" + std::to_string(i), &car.object->GetTransform());
        w.GetTransform().SetLocalPosition(mounts[i]);
        auto& wheel = w.AddComponent<WheelCollider>();
        wheel.SetRadius(0.34f);
        wheel.SetSuspensionDistance(0.25f);
        SuspensionSpring spring;
        spring.spring = 35000.0f;
        spring.damper = 4000.0f;
        wheel.SetSuspensionSpring(spring);
        // Mounts 0 and 1 sit at z = +1.35, so wheel 1 only steers, while wheel 2 at z = -1.35 is
        // driven and takes the handbrake. Reordering the mounts would swap these roles.
        bool front = i < 2;
        car.controller->AddWheel(wheel, front, !front, !front);
    }
    car.tires = &car.object->AddComponent<TireEffects>();
    car.damage = &car.object->AddComponent<CarDamage>();
    car.audio = &car.object->AddComponent<CarAudio>();
    return car;
}

}  // namespace tr::test
