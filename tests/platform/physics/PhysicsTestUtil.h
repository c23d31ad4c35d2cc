#pragma once

#include <string>
#include <vector>

#include "fixtures/TestWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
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
        collisions.push_back(collision);
    }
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
    options.frameDelta = fixed;
    options.fixedDeltaTime = fixed;
    return options;
}

/// A static box whose top face is at `top`, `size` wide.
inline SceneObject& MakeGround(TestWorld& world, float top = 0.0f, float size = 200.0f, int layer = 0) {
    SceneObject& ground = world.Create("Ground");
    ground.SetLayer(layer);
    ground.GetTransform().SetPosition({0.0f, top - 0.5f, 0.0f});
    ground.AddComponent<BoxCollider>().SetSize({size, 1.0f, size});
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
