/*
 * Shared helpers for the vehicle tests: a physics world setup, a ground to drive on, and ways to
 * list and print what the catalogues build. Describe walks an instantiated tree through
 * CollectObjects and turns it into text, so that two builds can be compared as plain strings.
 */
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/vehicles/PlayerVehicleCatalog.h"
#include "content/vehicles/TrafficVehicleCatalog.h"
#include "content/vehicles/VehicleModel.h"
#include "fixtures/TestWorld.h"
#include "platform/physics/MeshCollider.h"
#include "platform/scene/Recipe.h"

namespace tr::test {

// Frame and physics step are both 0.01 s, so 1.5 simulated seconds come to 150 fixed steps.
inline TestWorld::Options PhysicsWorldOptions() {
    TestWorld::Options options;
    options.frameDelta = 0.01f;
    options.fixedDeltaTime = 0.01f;
    return options;
}

/// Flat static ground at height 0, `size` metres square.
inline SceneObject& MakeFlatGround(TestWorld& world, float size) {
    SceneObject& ground = world.Create("Ground");
    float h = size * 0.5f;
    // Both triangles are wound the same way: for the first, (v2 - v0) x (v1 - v0) points along +y.
    // Swapping two indices would turn that triangle to face down.
    ground.AddComponent<MeshCollider>().SetMesh({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}},
                                                {0, 2, 1, 0, 3, 2});
    return ground;
}

/// Every object below (and including) `object`, depth first.
inline void CollectObjects(SceneObject& object, std::vector<SceneObject*>& out) {
    // The parent goes in before its children, and the list is appended to, not cleared. The
    // pointers do not own the objects.
    out.push_back(&object);
    for (Transform* child : object.GetTransform().Children())
        CollectObjects(child->GetObject(), out);
}

/// A text picture of a built tree: names, layers, poses, parts and materials.
inline std::string Describe(SceneObject& root) {
    std::vector<SceneObject*> objects;
    CollectObjects(root, objects);
    std::ostringstream out;
    // Six significant digits are printed, so smaller differences do not show in the text.
    out.precision(6);
    for (SceneObject* o : objects) {
        const Transform& t = o->GetTransform();
        Vector3 p = t.LocalPosition();
        Quaternion q = t.LocalRotation();
        out << o->Name() << " L" << o->Layer() << " A" << o->ActiveSelf() << " " << p.x << "," << p.y << ","
            << p.z << " " << q.x << "," << q.y << "," << q.z << "," << q.w << " c" << o->Components().size()
            << "\n";
        // Objects without a VehicleModel give only the line above. A model without a renderer
        // skips the mesh line but still lists its materials and parts.
        if (auto* model = o->GetComponent<VehicleModel>()) {
            if (MeshRenderer* renderer = model->Renderer()) {
                const Mesh& mesh = *renderer->GetMesh();
                Vector3 size = mesh.GetBounds().Size();
                out << "  mesh " << mesh.positions.size() << " " << mesh.indices.size() << " " << size.x
                    << "," << size.y << "," << size.z << "\n";
            }
            for (const VehicleMaterial& m : model->Materials())
                out << "  m " << m.name << " " << m.colour.r << "," << m.colour.g << "," << m.colour.b
                    << "\n";
            for (const ModelPart& part : model->Parts())
                out << "  p " << static_cast<int>(part.kind) << " " << part.size.x << "," << part.size.y
                    << "," << part.size.z << " " << part.position.x << "," << part.position.y << ","
                    << part.position.z << " s" << part.materialSlot << "\n";
        }
    }
    return out.str();
}

// Copies the recipes out of both catalogues, player vehicles first and then traffic, each in
// catalogue order.
inline std::vector<Recipe> AllRecipes(const std::shared_ptr<SoundBank>& bank) {
    std::vector<Recipe> recipes;
    for (PlayerVehicleEntry& entry : PlayerVehicleCatalog::Build(bank))
        recipes.push_back(entry.recipe);
    for (Recipe& recipe : TrafficVehicleCatalog::Build(bank))
        recipes.push_back(recipe);
    return recipes;
}

}  // namespace tr::test
