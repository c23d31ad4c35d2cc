#pragma once

#include <memory>
#include <vector>

#include "content/world/MapBlueprint.h"
#include "content/world/RoadSurfaceMesh.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// The low-poly looks of a generated map: terrain tiles, water, props, ramps and mission markers
/// (roads: RoadLooks; buildings: BuildingLooks; trees: TreeLooks). Meshes of one kind
/// are shared; every piece of static scenery is drawn at the world's copies across the map edges
/// too.
class MapMeshes {
public:
    /// Farthest a loose prop is drawn, metres.
    static constexpr float kPropDrawDistance = 350.0f;
    /// One of the shared meshes with its material.
    struct Look {
        std::shared_ptr<Mesh> MeshData;
        std::shared_ptr<Material> Surface;
    };

    /// The terrain's tiles under the chunk objects made by `MapColliders::AddTerrain` (see
    /// TerrainTiles).
    static void AddTerrain(const TerrainField& terrain, SceneObject& terrainRoot);
    /// A water disc over a lake's volume.
    static void AddWater(SceneObject& waterVolume, const AreaBlueprint& area);
    static void AddProp(SceneObject& prop, PropKind kind);
    static void AddRamp(SceneObject& ramp, const RampBlueprint& blueprint);
    /// The "LookObject" marker and "checkPoint" ring of a mission trigger, coloured by kind.
    static void AddMissionMarker(SceneObject& look, SceneObject* ring, MissionKind kind);
    /// A checkpoint gate ring of `width` metres.
    static void AddCheckpointGate(SceneObject& gate, float width);
    /// Puts `look` on the object (drawn across the edges when `repeats`).
    static void Attach(SceneObject& object, const Look& look, bool repeats = true);
};

}  // namespace tr
