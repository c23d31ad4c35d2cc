#pragma once

#include "content/world/MapBlueprint.h"
#include "content/world/RoadSurfaceMesh.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// The physical side of a generated map: the terrain as heightfield chunks (each chunk once, on its
/// own side of the map edges), the road surfaces as triangle meshes on the "Road" layer, and the
/// colliders of volumes, ramps and props.
class MapColliders {
public:
    /// Heightfield cells along a chunk side (the last chunk of a row takes what is left).
    static constexpr int kChunkCells = 64;

    /// Adds the terrain chunks under `parent`, on the "Default" layer.
    static void AddTerrain(Scene& scene, const TerrainField& terrain, Transform* parent);
    /// Puts each road's surface as a mesh collider on the road's object (which is at the origin)
    /// and sets the object's layer to "Road".
    static void AddRoadSurface(const RoadSurfaceMesh& mesh, const std::vector<SceneObject*>& roadObjects);
    /// A box collider of `size` on the object, a trigger or a solid.
    static void AddBox(SceneObject& object, const Vector3& size, bool trigger);
    /// A static wedge: `width` wide, rising to `height` over `length` along the object's forward axis.
    static void AddWedge(SceneObject& object, float width, float height, float length);
    /// A loose prop: a box of the kind's size on a body of `mass`, asleep until something hits it.
    static void AddProp(SceneObject& object, PropKind kind, float mass);
    /// Box size of a prop kind, metres.
    static Vector3 PropSize(PropKind kind);
    /// Makes lane tools snap against the physics world's "Road" layer.
    static void InstallRoadSurfaceProbe();
};

}  // namespace tr
