#pragma once

#include <vector>

#include "content/world/TerrainField.h"
#include "platform/render/LodLevel.h"
#include "platform/render/Mesh.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// The visible ground: the heightfield cut into square tiles, each with meshes at five levels of
/// detail (every 1st, 2nd, 4th, 8th and 16th sample) and the error of each level against the full
/// one, so that the renderer thins the ground out with distance without visible change. Every
/// level hangs a skirt down from its edges, deep enough to close the gap to a neighbour drawn at
/// any other level; tiles at the map edges meet the tiles of the opposite edge the same way, since
/// the heightfield wraps. Every level but the coarsest carries morph heights onto the next one,
/// so that a tile slides into its next level before the renderer swaps them.
class TerrainTiles {
public:
    /// Heightfield cells along a tile side (the last tile of a row takes what is left).
    static constexpr int kTileCells = 32;
    /// Levels of detail per tile, the full one included.
    static constexpr int kLevels = 5;
    /// How much more a level's rise over a road bed counts than its departure elsewhere: rising
    /// over a road hides it.
    static constexpr float kBuryWeight = 4.0f;

    /// One tile's meshes, finest first, with the error of each (0 for the first), metres.
    struct Tile {
        int FirstCellX = 0;
        int FirstCellZ = 0;
        int CellsX = 0;
        int CellsZ = 0;
        std::vector<LodLevel> Levels;
    };

    /// Every tile of the terrain, row by row along x; meshes are in world metres relative to the
    /// tile's corner at its first cell.
    static std::vector<Tile> Build(const TerrainField& terrain);
    /// Puts the tiles under the terrain's chunk objects (made by `MapColliders::AddTerrain`): one
    /// child object per tile, named "Tile i,j", drawn across the map edges too.
    static void Attach(const TerrainField& terrain, SceneObject& terrainRoot);
};

}  // namespace tr
