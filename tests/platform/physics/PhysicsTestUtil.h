/*
 * Builds the small scenes the physics tests run in: ground, single boxes and a box body on wheels,
 * along with a component that logs physics notices as text. The helpers create their objects in
 * the caller's TestWorld and hand back references or pointers to them, owning nothing themselves.
 * A test adds ground and a body to a world, then steps that world before reading results.
 */
#pragma once

#include <string>
#include <vector>

#include "fixtures/TestWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace tr::test {

/// Records the trigger and collision notices its object receives.
class NoticeRecorder : public Component {
public:
    void OnTriggerEnter(Collider& other) override { events.push_back("enter:" + other.GetObject().Name()); }
    void OnTriggerExit(Collider& other) override { events.push_back("exit:" + other.GetObject().Name()); }
    void OnCollisionEnter(const Collision& collision) override {
        events.push_back("collide:" + collision.GetObject().Name());
        // Pushed together with the text above, so the nth "collide:" entry belongs to the nth
        // element here.
        collisions.push_back(collision);
    }
    // Matches the whole string, prefix included: "enter:Box" is counted, "Box" alone is not.
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events)
            n += e == event ? 1 : 0;
        return n;
    }
    std::vector<std::string> events;
    std::vector<Collision> collisions;
};

inline TestWorld::Options PhysicsOptions(float fixed = 0.01f) {
    TestWorld::Options options;
    // Frame and physics step are equally long, so at 0.01 a hundred of each make one second.
    options.frameDelta = fixed;
    options.fixedDeltaTime = fixed;
    return options;
}

/// A static box whose top face is at `top`, `size` wide.
inline SceneObject& MakeGround(TestWorld& world, float top = 0.0f, float size = 200.0f, int layer = 0) {
    SceneObject& ground = world.Create("Ground");
    ground.SetLayer(layer);
    // The box is 1 m thick, so its centre goes half a metre below the top: top 0 gives y = -0.5.
    ground.GetTransform().SetPosition({0.0f, top - 0.5f, 0.0f});
    ground.AddComponent<BoxCollider>().SetSize({size, 1.0f, size});
    return ground;
}

/// Flat ground at height 0 as two triangles, `size` metres square (long runs: rays stay exact).
inline SceneObject& MakeFlatMesh(TestWorld& world, float size) {
    SceneObject& ground = world.Create("Ground");
    float h = size * 0.5f;
    // Both triangles are wound so that the cross product of their edges points up; reversing one
    // would turn its face down.
    ground.AddComponent<MeshCollider>().SetMesh({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}},
                                                {0, 2, 1, 0, 3, 2});
    return ground;
}

inline SceneObject& MakeBox(TestWorld& world, const std::string& name, const Vector3& position,
                            float mass = 1.0f, const Vector3& size = Vector3::One()) {
    SceneObject& box = world.Create(name);
    box.GetTransform().SetPosition(position);
    box.AddComponent<BoxCollider>().SetSize(size);
    box.AddComponent<Rigidbody>().SetMass(mass);
    return box;
}

}  // namespace tr::test

#include "platform/physics/WheelCollider.h"

namespace tr::test {

/// A box body on wheels: wheel mounts in the body's local space (fully compressed wheel centres).
struct WheelRig {
    SceneObject* object = nullptr;
    Rigidbody* body = nullptr;
    std::vector<WheelCollider*> wheels;
};

inline WheelRig MakeWheelRig(TestWorld& world, const Vector3& position, float mass, const Vector3& size,
                             const std::vector<Vector3>& mounts, float radius = 0.35f, float travel = 0.3f) {
    WheelRig rig;
    rig.object = &world.Create("Rig");
    rig.object->GetTransform().SetPosition(position);
    rig.object->AddComponent<BoxCollider>().SetSize(size);
    rig.body = &rig.object->AddComponent<Rigidbody>();
    rig.body->SetMass(mass);
    int index = 0;
    for (const Vector3& mount : mounts) {
        // Wheels are children of the body, so each mount is a local position that moves with it.
        // They are stored in mount order: wheels[i] belongs to mounts[i].
        SceneObject& w = world.Create("Wheel" + std::to_string(index++), &rig.object->GetTransform());
        w.GetTransform().SetLocalPosition(mount);
        auto& wheel = w.AddComponent<WheelCollider>();
        wheel.SetRadius(radius);
        wheel.SetSuspensionDistance(travel);
        rig.wheels.push_back(&wheel);
    }
    return rig;
}

/// Four wheels at (±halfTrack, y, ±halfBase).
inline std::vector<Vector3> FourMounts(float halfTrack = 0.8f, float halfBase = 1.3f, float y = -0.3f) {
    // Front pair first (+z is forward), left before right.
    return {{-halfTrack, y, halfBase},
            {halfTrack, y, halfBase},
            {-halfTrack, y, -halfBase},
            {halfTrack, y, -halfBase}};
}

}  // namespace tr::test
