#pragma once

#include <cstdint>

#include "content/world/MapBlueprint.h"

namespace tr {

/// Makes the content of the two maps from a seed: roads and lanes, terrain, water, sand, ramps,
/// props, mission points with their courses and the spawn point. The generator draws only from its
/// own random stream and walks its lists in a fixed order, so a seed always gives the same map.
class MapGenerator {
public:
    /// The maps the game has (0: the city, 1: the towns and the mountain).
    static constexpr int kMapCount = 2;
    /// The seed the game builds each map with.
    static std::uint64_t DefaultSeed(int mapIndex);

    /// Generates map `mapIndex` (0 or 1; anything else is treated as 0 with an error line).
    static MapBlueprint Generate(int mapIndex, std::uint64_t seed);
};

}  // namespace tr
