#pragma once

#include <array>

#include "content/world/MapBlueprint.h"
#include "platform/scene/Recipe.h"
#include "platform/scene/Scene.h"
#include "traffic/MapTrafficData.h"

namespace tr {

/// Puts a generated map into a scene: the map root "Map <n>" with its roads (each lane's start
/// point carrying its curve, with the end and control points as children), water and sand volumes
/// (tagged "Water" and "Sand"), ramps, props, the mission triggers under the map's trigger group
/// (`missionsPrefabBig` on map 0, `missionPrefabMega` on map 1) and the spawn point; and the lane
/// network over those objects, checked by the network validator.
class MapSceneBuilder {
public:
    struct BuiltMap {
        SceneObject* Root = nullptr;
        SceneObject* SpawnPoint = nullptr;
        SceneObject* MissionGroup = nullptr;
        MapTrafficData Network;
        /// The validator accepted the network.
        bool NetworkValid = false;
    };

    /// Name of the trigger group of map `mapIndex`.
    static const char* MissionGroupName(int mapIndex);

    /// Builds the map's objects in `scene` and returns them with the network.
    static BuiltMap Build(Scene& scene, const MapBlueprint& map);
    /// Both maps with their default seeds, for the game scene: index = map id. Map 0 is left active
    /// and map 1 inactive (both lie round the origin; the game activates one at a time).
    static std::array<BuiltMap, 2> BuildWorld(Scene& scene);
    /// The lane network of `map` over new objects under `parent` (one object per road).
    static MapTrafficData BuildNetwork(Scene& scene, const MapBlueprint& map, Transform* parent);
    /// The course template of a mission point: a root at the origin with the child "SpawnPoint",
    /// the checkpoint gates "Checkpoint 1" ... (only the first active, each linked to the next) and
    /// the obstacles.
    static Recipe CourseRecipe(const MissionPointBlueprint& point);
};

}  // namespace tr
