/*
 * Assembles a car-sized wreck from a box collider, a heavy rigid body, a dark shell and a child
 * node that burns on its roof. Make is the entry point: it places the object, adds body and looks,
 * then hangs the fire under it with AddFire. Collider and shell both stand on the object's origin,
 * so the base passed in is the point on the ground. Wrecks share one mesh and material, built on
 * first use, so changing either for one wreck would change them all.
 */
#include "content/world/BurningWreck.h"

#include <memory>

#include "content/world/MapMeshes.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Primitives.h"
#include "rider/KeepUpright.h"
#include "rider/ResetExplosion.h"

namespace tr {
namespace {

const MapMeshes::Look& WreckLook() {
    static const MapMeshes::Look look = [] {
        auto mesh = Primitives::Box(BurningWreck::kSize);
        // note: the box is centred; the wreck stands on its base.
        for (Vector3& p : mesh->positions)
            p.y += BurningWreck::kSize.y * 0.5f;
        // The vertices have just moved up by 0.6 m, so bounds taken from the centred box would sit
        // too low.
        mesh->RecalculateBounds();
        return MapMeshes::Look{mesh, Material::Create("Wreck", {0.16f, 0.14f, 0.13f})};
    }();
    return look;
}

void AddFire(Scene& scene, SceneObject& wreck) {
    SceneObject& fire = scene.Create("Explosion", &wreck.GetTransform());
    fire.GetTransform().SetLocalPosition({0.0f, BurningWreck::kSize.y, 0.4f});
    // The emitter sends its particles along the node's forward: held pointing straight up.
    auto& upright = fire.AddComponent<KeepUpright>();
    // A pitch of 270 degrees turns forward (+z) to straight up.
    upright.KeepRot = {270.0f, 0.0f, 0.0f};
    // note: the component made its rotation from the default angles when it was added.
    upright.WantedRot = Quaternion::Euler(upright.KeepRot);
    auto& flames = fire.AddComponent<ParticleEmitter>();
    // At 40 a second living 1.6 s, about 64 particles are alive at once, under the cap of 80.
    flames.emissionRate = 40.0f;
    flames.maxParticles = 80;
    flames.startColor = {1.0f, 0.55f, 0.12f, 0.95f};
    flames.endColor = {0.20f, 0.18f, 0.17f, 0.0f};
    flames.startSize = 0.8f;
    flames.endSize = 2.2f;
    flames.startSpeed = 2.0f;
    flames.startLifetime = 1.6f;
    flames.coneAngle = 15.0f;
    // Negative, so gravity lifts the flames.
    flames.gravityModifier = -0.15f;
}

}  // namespace

SceneObject& BurningWreck::Make(Scene& scene, const std::string& name, Transform* parent, const Vector3& base,
                                const Quaternion& rotation) {
    SceneObject& wreck = scene.Create(name, parent);
    wreck.GetTransform().SetPositionAndRotation(base, rotation);
    auto& box = wreck.AddComponent<BoxCollider>();
    box.SetSize(kSize);
    box.SetCenter({0.0f, kSize.y * 0.5f, 0.0f});
    wreck.AddComponent<Rigidbody>().SetMass(kMass);
    MapMeshes::Attach(wreck, WreckLook());
    // Attach has to run first, as the renderer is used here without a null check.
    wreck.GetComponent<MeshRenderer>()->maxDrawDistance = MapMeshes::kPropDrawDistance;
    AddFire(scene, wreck);
    wreck.AddComponent<ResetExplosion>();
    return wreck;
}

}  // namespace tr
