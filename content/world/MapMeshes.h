#pragma once

#include <memory>
#include <vector>

#include "content/world/MapBlueprint.h"
#include "content/world/RoadSurfaceMesh.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// The low-poly looks of a generated map: coloured terrain chunks, roads with their markings,
/// water, props, ramps, mission markers, buildings and trees. Meshes of one kind are shared; every
/// piece of static scenery is drawn at the world's copies across the map edges too.
class MapMeshes {
public:
    /// One of the shared meshes with its material.
    struct Look {
        std::shared_ptr<Mesh> MeshData;
        std::shared_ptr<Material> Surface;
    };

    /// The terrain of chunk objects made by `MapColliders::AddTerrain` (same names, same cells).
    static void AddTerrain(const TerrainField& terrain, SceneObject& terrainRoot);
    /// Asphalt on every road object and dashed centre lines on the ordinary roads.
    static void AddRoads(const MapBlueprint& map, const RoadSurfaceMesh& surface,
                         const std::vector<SceneObject*>& roadObjects);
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
    /// The shared looks, made once.
    static const Look& Building();
    static const Look& Tree();
};

}  // namespace tr
