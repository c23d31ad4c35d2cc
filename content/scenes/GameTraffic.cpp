/*
 * Sets up the traffic of a scene in a fixed order: an inactive object gets the manager, the
 * manager gets its data, and only then is the object activated. One sound bank serves both the
 * vehicle templates and the impact sounds. The state report fields read the manager through a
 * handle each time they are evaluated, so they follow its current counts.
 */
#include "content/scenes/GameTraffic.h"

#include <vector>

#include "content/sounds/SoundBank.h"
#include "content/vehicles/TrafficVehicleCatalog.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/StateReport.h"
#include "traffic/HelperTrafficManager.h"
#include "traffic/TrafficLaneManager.h"

namespace tr {
namespace {

/// The impact spark: one short burst of hot, falling sparks.
Recipe SparkRecipe() {
    Recipe recipe;
    recipe.name = "HitSpark";
    recipe.build = [](SceneObject& root) {
        auto& sparks = root.AddComponent<ParticleEmitter>();
        // With no play on awake and a rate of 0 the emitter gives off nothing by itself; whoever
        // creates the effect has to trigger the burst.
        sparks.playOnAwake = false;
        sparks.emissionRate = 0.0f;
        sparks.maxParticles = 24;
        sparks.startColor = {1.0f, 0.85f, 0.35f, 1.0f};
        // The end alpha of 0 lets a spark fade out over its 0.45 seconds instead of vanishing at
        // full brightness.
        sparks.endColor = {1.0f, 0.3f, 0.05f, 0.0f};
        sparks.startSize = 0.12f;
        sparks.endSize = 0.03f;
        sparks.startSpeed = 6.0f;
        sparks.startLifetime = 0.45f;
        sparks.coneAngle = 80.0f;
        sparks.gravityModifier = 1.0f;
        root.GetTransform().SetRotation(Quaternion::Euler(-90.0f, 0.0f, 0.0f));
    };
    return recipe;
}

// Both callbacks copy the handle, because the parameter is gone by the time a report is made. Once
// the manager is destroyed the handle yields null and the fields fall back to zeros.
void AddReportFields(const Handle<TrafficLaneManager>& manager) {
    StateReport::SetField("traffic", [manager]() -> StateReport::Json {
        const TrafficLaneManager* traffic = manager.Get();
        // Four zeros keep the same shape as the live answer, so a reader of the report can index
        // the modes either way.
        if (!traffic) return {{"total", 0}, {"modes", {0, 0, 0, 0}}};
        const std::array<int, 4> modes = traffic->ModeCounts();
        return {{"total", traffic->TotalAIVehicles}, {"modes", {modes[0], modes[1], modes[2], modes[3]}}};
    });
    StateReport::SetField("raycasts_last_frame", [manager]() -> StateReport::Json {
        const TrafficLaneManager* traffic = manager.Get();
        return traffic ? traffic->RaycastsLastFrame : 0;
    });
}

}  // namespace

TrafficLaneManager& AddTraffic(Scene& scene, const std::array<MapSceneBuilder::BuiltMap, 2>& maps,
                               std::shared_ptr<SoundBank> sounds) {
    // A null bank is replaced here, since the impact sounds below are fetched through the pointer.
    if (!sounds) sounds = std::make_shared<SoundBank>();
    SceneObject& object = scene.Create("TrafficLaneManager");
    // Must come before the component is added: on an active object the manager would wake without
    // its networks, templates and masks.
    object.SetActive(false);
    auto& manager = object.AddComponent<TrafficLaneManager>();
    // Filled in the order of the maps, so a network's index is its map's index.
    std::vector<MapTrafficData> networks;
    networks.reserve(maps.size());
    for (const MapSceneBuilder::BuiltMap& map : maps)
        networks.push_back(map.Network);
    manager.SetTrafficData(std::move(networks));
    manager.CarTemplates = TrafficVehicleCatalog::Build(sounds);
    manager.RoadLayer = Layers::GetMask({"Road"});
    manager.PlayerLayer = Layers::GetMask({"Player"});
    manager.AILayer = Layers::GetMask({"AI"});
    manager.DynamicAILayer = Layers::GetMask({"DynamicAI"});
    manager.HitParticle = SparkRecipe();
    SceneObject& hit = scene.Create("HitSource", &object.GetTransform());
    auto& source = hit.AddComponent<AudioSource>();
    source.SetSpatialBlend(1.0f);
    manager.HitSource = &source;
    manager.HitSound = sounds->Get(GameSound::ImpactHeavy);
    manager.SmallHitSound = sounds->Get(GameSound::ImpactLight);

    // The manager wakes at once, so that the game manager finds it when the scene starts; the
    // helper keeps its object active from then on.
    object.SetActive(true);
    // The helper gets an object of its own, as on the traffic object it would go inactive together
    // with what it has to watch.
    SceneObject& helper = scene.Create("HelperTrafficManager");
    helper.AddComponent<HelperTrafficManager>().tfm = &object;
    AddReportFields(&manager);
    return manager;
}

}  // namespace tr
