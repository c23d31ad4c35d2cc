#pragma once

#include <memory>
#include <vector>

#include "content/world/MapBlueprint.h"
#include "platform/render/LodLevel.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// The map's trees as seen: two kinds (a tiered conifer and a round broadleaf), each a low-poly
/// mesh for near and a handful of faces for far, drawn instanced tile by tile. Which kind a tree
/// is, and how it is turned, follows from its place on the map, so the same map always looks the
/// same.
class TreeLooks {
public:
    enum class Kind { Conifer = 0, Broadleaf = 1 };
    static constexpr int kKindCount = 2;

    /// Farthest a tree is drawn, metres (it dissolves before that; the fog hides it beyond).
    static constexpr float kDrawDistance = 1600.0f;

    /// The full mesh of a kind (trunk from the origin up, about 8 m tall at scale 1).
    static const std::shared_ptr<Mesh>& NearMesh(Kind kind);
    /// The far version with its error against the full mesh.
    static const LodLevel& FarLevel(Kind kind);
    /// The one material both kinds are drawn with (their colours are in the vertices).
    static const std::shared_ptr<Material>& Foliage();

    /// The kind of tree standing at a spot on map `mapIndex`.
    static Kind KindAt(int mapIndex, const TreeBlueprint& tree);
    /// The placement of a tree: its base, a turn about up from its spot, its scale.
    static Matrix4x4 Placement(const TreeBlueprint& tree);

    /// Adds one instanced renderer per tile and kind under `treesRoot`, named "Tile x,z <kind>".
    static void AddInstanced(const MapBlueprint& map, SceneObject& treesRoot);
};

}  // namespace tr
