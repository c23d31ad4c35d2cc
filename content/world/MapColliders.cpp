/*
 * Gives a planned map its solid side in the physics world, and lets lane tools query that world.
 * The functions are static and keep no state here between calls. The terrain step creates its own
 * scene objects, while the others add to objects the caller has already made, with road pieces
 * matched to theirs by road id. When a heightfield or mesh is refused, the error is logged with
 * the object's name and the work goes on.
 */
#include "content/world/MapColliders.h"

#include <algorithm>
#include <array>
#include <string>

#include "content/world/WorldConstants.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/scene/Layers.h"
#include "traffic/LaneBezierHandler.h"

namespace tr {

void MapColliders::AddTerrain(Scene& scene, const TerrainField& terrain, Transform* parent) {
    constexpr int cells = TerrainField::kGridCells;
    const auto spacing = static_cast<float>(TerrainField::kGridSpacing);
    for (int j0 = 0; j0 < cells; j0 += kChunkCells) {
        for (int i0 = 0; i0 < cells; i0 += kChunkCells) {
            // The last chunk of a row or column shrinks when the cell count is no multiple of 64:
            // 150 cells would give chunks of 64, 64 and 22.
            const int wide = std::min(kChunkCells, cells - i0);
            const int deep = std::min(kChunkCells, cells - j0);
            HeightfieldData data;
            // A chunk needs one more sample than cells along each side, so 64 by 64 cells take 65
            // * 65 = 4225 heights. Neighbours both hold the samples of their common edge and
            // therefore meet without a gap.
            data.width = wide + 1;
            data.depth = deep + 1;
            data.cellSizeX = spacing;
            data.cellSizeZ = spacing;
            data.heights.reserve(static_cast<std::size_t>(data.width) * static_cast<std::size_t>(data.depth));
            // note: the sample past the last one of the map is its first one again, so the chunks at
            // the edges end exactly where the terrain on the other side begins.
            for (int b = 0; b <= deep; ++b) {
                // The x index runs fastest: sample (a, b) lands at b * width + a.
                for (int a = 0; a <= wide; ++a)
                    data.heights.push_back(terrain.GridHeight(i0 + a, j0 + b));
            }
            SceneObject& chunk = scene.Create(
                "Terrain " + std::to_string(i0 / kChunkCells) + "," + std::to_string(j0 / kChunkCells),
                parent);
            // Only x and z are shifted, to the chunk's low corner; y stays 0 because the samples
            // carry the height themselves.
            chunk.GetTransform().SetPosition(
                {static_cast<float>(-kWorldHalfMap + i0 * TerrainField::kGridSpacing), 0.0f,
                 static_cast<float>(-kWorldHalfMap + j0 * TerrainField::kGridSpacing)});
            chunk.SetTag("Grass");
            std::string error;
            if (!chunk.AddComponent<TerrainCollider>().SetHeights(std::move(data), &error))
                Log::Errorf("Map terrain chunk {} refused: {}", chunk.Name(), error);
        }
    }
}

void MapColliders::AddRoadSurface(const RoadSurfaceMesh& mesh, const std::vector<SceneObject*>& roadObjects) {
    const int roadLayer = Layers::NameToLayer("Road");
    for (const RoadSurfaceMesh::Piece& piece : mesh.Pieces()) {
        // The road id is used directly as the index into `roadObjects`, so that list must follow
        // the road numbering and hold a non-null object at each id used. Pieces with an id outside
        // the list are passed over without a log line.
        if (piece.RoadID < 0 || static_cast<std::size_t>(piece.RoadID) >= roadObjects.size()) continue;
        SceneObject& road = *roadObjects[static_cast<std::size_t>(piece.RoadID)];
        road.SetLayer(roadLayer);
        // The bikes' surface table knows the asphalt by this tag.
        road.SetTag("street");
        std::string error;
        if (!road.AddComponent<MeshCollider>().SetMesh(piece.Vertices, piece.Triangles, &error))
            Log::Errorf("Road surface of {} refused: {}", road.Name(), error);
    }
}

void MapColliders::AddBox(SceneObject& object, const Vector3& size, bool trigger) {
    auto& box = object.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
}

void MapColliders::AddWedge(SceneObject& object, float width, float height, float length) {
    const float w = width * 0.5f;
    // Low edge at the origin, high edge `length` ahead; a sloped top, a back face, sides and base.
    std::vector<Vector3> vertices{{-w, 0, 0},           {w, 0, 0},          {-w, 0, length}, {w, 0, length},
                                  {-w, height, length}, {w, height, length}};
    // The triangles are wound so that the cross product of the two edges leaving the first corner
    // points out of the wedge. For 0, 4, 1 it points up and back towards the low end. Keep that
    // order when changing a face.
    std::vector<std::uint32_t> indices{0, 4, 1, 1, 4, 5, 2, 3, 4, 3, 5, 4,
                                       0, 2, 4, 1, 5, 3, 0, 1, 2, 1, 3, 2};
    std::string error;
    if (!object.AddComponent<MeshCollider>().SetMesh(std::move(vertices), std::move(indices), &error))
        Log::Errorf("Ramp {} refused: {}", object.Name(), error);
}

Vector3 MapColliders::PropSize(PropKind kind) {
    // The rows follow the numbering of `PropKind`, and the index is not range-checked, so a new
    // kind needs its row here at the same position.
    static constexpr std::array<Vector3, 6> kSizes{{{0.4f, 0.7f, 0.4f},
                                                    {0.6f, 0.9f, 0.6f},
                                                    {1.0f, 1.0f, 1.0f},
                                                    {1.8f, 0.9f, 0.6f},
                                                    {0.6f, 1.0f, 0.6f},
                                                    {2.0f, 1.0f, 0.5f}}};
    return kSizes[static_cast<std::size_t>(kind)];
}

void MapColliders::AddProp(SceneObject& object, PropKind kind, float mass) {
    const Vector3 size = PropSize(kind);
    auto& box = object.AddComponent<BoxCollider>();
    box.SetSize(size);
    // Raises the box by half its height so that the object's origin is at the bottom: a crate 1 m
    // high spans y 0 to 1.
    box.SetCenter({0.0f, size.y * 0.5f, 0.0f});
    auto& body = object.AddComponent<Rigidbody>();
    body.SetMass(mass);
    // note: an asleep body stays put, gravity and all, until a contact wakes it.
    body.Sleep();
}

void MapColliders::InstallRoadSurfaceProbe() {
    LaneBezierHandler::SetRoadSurfaceProbe([](const Vector3& origin, const Vector3& direction,
                                              float maxDistance, LayerMask mask) -> std::optional<Vector3> {
        // Triggers are ignored so that a trigger volume over a road is not taken for its surface.
        // The layers searched are those of the caller's mask.
        const auto hit =
            Physics::Raycast(origin, direction, maxDistance, mask, QueryTriggerInteraction::Ignore);
        if (!hit) return std::nullopt;
        return hit->point;
    });
}

}  // namespace tr
