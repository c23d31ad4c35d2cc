#pragma once

#include <memory>
#include <vector>

#include "content/world/MapBlueprint.h"
#include "platform/core/Image.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// The map's buildings as seen, merged tile by tile: walls with rows of windows (a tiling window
/// bay, scaled per building so that floors and bays differ), shop fronts along the city's ground
/// floors, and a few shapes of top: flat roofs with a parapet and a plant room, stepped towers,
/// gabled and hipped roofs on the towns' houses. Each tile has a full mesh and a far one (walls
/// and the roof's outline). Only the looks change: every building keeps its box collider, which
/// the shapes stay within (give or take a parapet's height).
class BuildingLooks {
public:
    /// Material slots of a building tile's meshes.
    static constexpr int kFacadeSlot = 0;
    static constexpr int kShopSlot = 1;
    static constexpr int kPlainSlot = 2;

    /// The three materials of map `mapIndex` (façade bays, shop fronts, plain surfaces), in slot
    /// order.
    static std::vector<std::shared_ptr<Material>> Materials(int mapIndex);
    /// One window bay of a storey, tiling (white wall, for the vertex colour to tint).
    static std::shared_ptr<const Image> FacadePicture(int mapIndex);
    static std::shared_ptr<const Image> ShopPicture();

    /// The full and the far mesh of the buildings `indices` of `map` (world metres), with the
    /// far mesh's largest departure from the full one, metres.
    struct TileMeshes {
        std::shared_ptr<Mesh> full;
        std::shared_ptr<Mesh> far;
        float farError = 0.0f;
    };
    static TileMeshes BuildTile(const MapBlueprint& map, const std::vector<std::size_t>& indices);

    /// Adds one renderer per tile with buildings under `buildingsRoot`, named "Tile x,z".
    static void AddMerged(const MapBlueprint& map, SceneObject& buildingsRoot);
};

}  // namespace tr
