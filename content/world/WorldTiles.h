#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "content/world/TerrainField.h"
#include "content/world/TerrainTiles.h"
#include "content/world/WorldConstants.h"

namespace tr {

/// The square tiles the static world is drawn in: the terrain's tiles (256 m, the last of a row
/// narrower). Scenery that is merged or instanced is grouped by the tile it stands on, so that
/// culling, levels of detail and the copies across the map edges work tile by tile.
struct WorldTiles {
    static constexpr double kTileSize = TerrainTiles::kTileCells * TerrainField::kGridSpacing;

    static constexpr int PerSide() {
        return (TerrainField::kGridCells + TerrainTiles::kTileCells - 1) / TerrainTiles::kTileCells;
    }
    static constexpr int Count() { return PerSide() * PerSide(); }
    /// The tile under world (x, z), numbered row by row along x. A point a little past a map edge
    /// belongs to the edge's tile on its own side (a road's end reaching over the edge), not to the
    /// far side's: a tile's pieces stay together.
    static int IndexOf(float x, float z) {
        auto axis = [](float v) {
            const double from = static_cast<double>(v) + kWorldHalfMap;
            return std::clamp(static_cast<int>(std::floor(from / kTileSize)), 0, PerSide() - 1);
        };
        return axis(z) * PerSide() + axis(x);
    }
    /// "x,z" of a tile number, for object names.
    static std::string Name(int index) {
        return std::to_string(index % PerSide()) + "," + std::to_string(index / PerSide());
    }
};

}  // namespace tr
